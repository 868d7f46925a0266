#include "scenes/level/HudLayout.hpp"

#include "controls/ChangeSteerType.hpp"
#include "core/GamePlayMenuController.hpp"
#include "scenes/level/ControlModeCaption.hpp"
#include "scenes/level/DialogPlacement.hpp"
#include "scenes/level/DriveControlsGate.hpp"
#include "scenes/level/HudFeedback.hpp"
#include "platform/Ui.hpp"

namespace game {
using namespace platform;

namespace {

const glm::vec4 cardColor{0.10f, 0.13f, 0.12f, 0.92f};
const glm::vec4 chipColor{0.05f, 0.07f, 0.06f, 0.62f};
const glm::vec4 green{0.30f, 0.68f, 0.28f, 1};
const glm::vec4 amber{0.95f, 0.66f, 0.16f, 1};
const glm::vec4 slate{0.32f, 0.38f, 0.42f, 1};
const glm::vec4 cream{0.98f, 0.95f, 0.86f, 1};
const glm::vec4 red{0.78f, 0.22f, 0.16f, 1};

// The HUD keeps to the screen's top corners, each at most hudColumn canvas units wide: a
// centred top banner (320x50 dp, the screen about 400 dp tall) leaves about 220 units
// free on each side at 4:3 and more on wider screens.
constexpr float hudMargin = 16;
constexpr float hudColumn = 190;
constexpr float cardWidth = 440;
// A 50 dp top banner is at most about 104 canvas units tall (at 4:3): the progress bar and
// the lost-log notice sit below it.
constexpr float progressTop = 112;
constexpr float progressTrack = 300;

GameObject* rect(Engine& e, const std::string& name, GameObject* parent, glm::vec2 pos, glm::vec2 size,
                 glm::vec2 anchor) {
    GameObject* o = e.createObject(name, parent);
    o->addComponent<RectTransform>()->at(pos, size, anchor);
    return o;
}

Image* panel(GameObject* o, glm::vec4 color, float rounding) {
    auto* img = o->addComponent<Image>();
    img->color = color;
    img->rounding = rounding;
    return img;
}

Text* textOn(GameObject* o, const std::string& text, float size, glm::vec4 color) {
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    return t;
}

// A text in a box centred on its parent (pos offsets it), or filling the parent.
Text* label(Engine& e, GameObject* parent, const std::string& text, float size, glm::vec4 color,
            glm::vec2 pos = {0, 0}, glm::vec2 box = {0, 0}) {
    GameObject* o = e.createObject("Label", parent);
    auto* rt = o->addComponent<RectTransform>();
    if (box == glm::vec2(0, 0)) rt->fill();
    else rt->at(pos, box);
    return textOn(o, text, size, color);
}

GameObject* button(Engine& e, GameObject* parent, const std::string& name, const std::string& caption,
                   glm::vec2 pos, glm::vec2 size, glm::vec2 anchor, glm::vec4 color, Component* target,
                   const std::string& handler) {
    GameObject* b = rect(e, name, parent, pos, size, anchor);
    panel(b, color, 14);
    b->addComponent<Button>()->bind(target, handler);
    label(e, b, caption, size.y * 0.42f, cream);
    return b;
}

// A chip of the HUD's left column: a small caption on the left, the value on the right.
Text* chip(Engine& e, GameObject* hud, const std::string& name, const std::string& caption, float y,
           const std::string& valueName, const std::string& value = "") {
    GameObject* c = rect(e, name, hud, {hudMargin, y}, {hudColumn, 68}, {0, 0});
    panel(c, chipColor, 16);
    label(e, c, caption, 17, amber, {-52, 0}, {80, 30});
    return textOn(rect(e, valueName, c, {40, 2}, {106, 56}, {0.5f, 0.5f}), value, 38, cream);
}

// A dimmed full-screen panel with a card: a coloured band with the title, a line below it,
// and room for the buttons at the bottom. Built hidden: no dialog shows before the level
// decides one.
GameObject* dialog(Engine& e, GameObject* hud, DialogPlacement& placement, const std::string& name,
                   const std::string& title, const std::string& line, glm::vec4 accent, float height) {
    GameObject* d = e.createObject(name, hud);
    d->setActive(false);
    d->addComponent<RectTransform>()->fill();
    panel(d, {0, 0, 0, 0.45f}, 0);
    GameObject* card = e.createObject("Card", d);
    auto* rt = card->addComponent<RectTransform>();
    rt->sizeDelta = {cardWidth, height};
    placement.cards.push_back(rt);
    panel(card, cardColor, 22);
    GameObject* band = rect(e, "Band", card, {0, 0}, {cardWidth, 86}, {0.5f, 0});
    panel(band, accent, 22);
    label(e, band, title, 40, cream);
    textOn(rect(e, "Line", card, {0, 100}, {cardWidth - 40, 44}, {0.5f, 0}), line, 22, {0.85f, 0.88f, 0.84f, 1});
    return card;
}

// The card's buttons: a wide one above, and one or two side by side below it.
void cardButtons(Engine& e, GameObject* card, GamePlayMenuController* menu, glm::vec4 mainColor,
                 const std::string& mainName, const std::string& mainCaption, const std::string& mainHandler,
                 std::vector<std::array<std::string, 3>> others) {
    button(e, card, mainName, mainCaption, {0, -82}, {380, 66}, {0.5f, 1}, mainColor, menu, mainHandler);
    const float w = others.size() == 1 ? 240.0f : 185.0f;
    for (std::size_t i = 0; i < others.size(); ++i) {
        const float x = others.size() == 1 ? 0.0f : (i == 0 ? -97.5f : 97.5f);
        button(e, card, others[i][0], others[i][1], {x, -16}, {w, 56}, {0.5f, 1}, slate, menu, others[i][2]);
    }
}

// Left column: time, chances (with a red frame behind them that flashes when a log is
// lost), speed.
void leftColumn(Engine& e, GameObject* hud, GamePlayMenuController& menu, HudFeedback& feedback) {
    menu.TimeBarTxt = chip(e, hud, "TimeBar", "TIME", hudMargin, "TimeBarTxt");
    feedback.timePanel = menu.TimeBarTxt->gameObject().parent()->getComponent<Image>();
    GameObject* flash = rect(e, "ChancesFlash", hud, {hudMargin - 6, hudMargin + 70}, {hudColumn + 12, 80}, {0, 0});
    Image* flashImage = panel(flash, {0.95f, 0.16f, 0.12f, 0}, 20);
    flashImage->raycastTarget = false;
    feedback.chancesFlash = flashImage;
    menu.ChancesBarTxt = chip(e, hud, "ChancesBar", "CHANCES", hudMargin + 76, "ChancesBarTxt", "3");
    feedback.speedText = chip(e, hud, "SpeedBar", "KM/H", hudMargin + 152, "SpeedTxt");
}

// Top middle, under where a top banner sits: how far along the road the truck is, and below
// it the notice of a lost log.
void topMiddle(Engine& e, GameObject* hud, HudFeedback& feedback) {
    GameObject* progress = rect(e, "Progress", hud, {0, progressTop}, {progressTrack + 56, 30}, {0.5f, 0});
    panel(progress, chipColor, 15);
    GameObject* track = rect(e, "Track", progress, {-8, 0}, {progressTrack, 10}, {0.5f, 0.5f});
    panel(track, {0, 0, 0, 0.45f}, 5);
    GameObject* fill = rect(e, "Fill", track, {0, 0}, {0, 10}, {0, 0.5f});
    panel(fill, green, 5);
    GameObject* marker = rect(e, "Marker", track, {0, 0}, {18, 18}, {0, 0.5f});
    marker->getComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    panel(marker, amber, 5);
    for (int i = 0; i < 4; ++i) // a chequered flag at the finish end
        panel(rect(e, "Flag", progress, {-10.0f - float(i % 2) * 9, 6.0f + float(i / 2) * 9}, {9, 9}, {1, 0}),
              (i == 0 || i == 3) ? cream : glm::vec4{0.1f, 0.1f, 0.1f, 1}, 0);
    feedback.progressFill = fill->getComponent<RectTransform>();
    feedback.progressMarker = marker->getComponent<RectTransform>();
    feedback.progressWidth = progressTrack;
    GameObject* notice = rect(e, "LogLostNotice", hud, {0, progressTop + 42}, {280, 56}, {0.5f, 0});
    notice->setActive(false);
    panel(notice, {0.78f, 0.14f, 0.10f, 0.92f}, 16);
    label(e, notice, "LOG LOST!", 30, cream);
    feedback.notice = notice;
}

// Right column: pause, and below it the steering mode (buttons, the truck's wheel, or tilt;
// each press moves to the next).
void rightColumn(Engine& e, GameObject* hud, GamePlayMenuController& menu) {
    button(e, hud, "PauseButton", "II", {-hudMargin, hudMargin}, {84, 84}, {1, 0}, chipColor, &menu, "OnPause");
    GameObject* mode = e.createObject("ControlMode", hud);
    auto* steerType = mode->addComponent<ChangeSteerType>();
    GameObject* modeButton = button(e, hud, "ControlModeButton", "", {-hudMargin, hudMargin + 92}, {150, 72}, {1, 0},
                                    chipColor, steerType, "ChangeControls");
    label(e, modeButton, "STEER", 16, amber, {0, -18}, {140, 24});
    Text* caption = label(e, modeButton, "BUTTONS", 24, cream, {0, 10}, {140, 36});
    mode->addComponent<ControlModeCaption>()->caption = caption;
}

// The busy panel lies under the dialogs: a level that ends while a pause is pending opens its
// result dialog above it, and that dialog's buttons take the taps.
GameObject* busyPanel(Engine& e, GameObject* hud) {
    GameObject* busy = e.createObject("LoadingDialog", hud);
    busy->setActive(false);
    busy->addComponent<RectTransform>()->fill();
    panel(busy, {0, 0, 0, 0.35f}, 0);
    GameObject* busyChip = rect(e, "Chip", busy, {0, 0}, {320, 90}, {0.5f, 0.5f});
    panel(busyChip, cardColor, 18);
    label(e, busyChip, "PAUSING...", 34, cream);
    return busy;
}

void dialogs(Engine& e, GameObject* hud, GamePlayMenuController& menu, HudFeedback& feedback,
             DialogPlacement& placement) {
    GameObject* card = dialog(e, hud, placement, "PausedDialog", "PAUSED", "The logs will wait.", slate, 300);
    cardButtons(e, card, &menu, green, "ResumeButton", "RESUME", "Resume",
                {{"RestartButton", "RESTART", "Restart"}, {"MenuButton", "MENU", "Menu"}});
    menu.PausedDialog = card->parent();

    card = dialog(e, hud, placement, "SuccessDialog", "LEVEL COMPLETE", "The timber is in the yard.", green, 416);
    feedback.coinsText = textOn(rect(e, "CoinsEarned", card, {0, 148}, {cardWidth - 40, 52}, {0.5f, 0}), "", 40, amber);
    feedback.balanceText = textOn(rect(e, "Balance", card, {0, 200}, {cardWidth - 40, 34}, {0.5f, 0}), "", 24, cream);
    cardButtons(e, card, &menu, green, "NextButton", "NEXT", "Next",
                {{"RestartButton", "REPLAY", "Restart"}, {"MenuButton", "MENU", "Menu"}});
    menu.SuccessDialog = card->parent();

    card = dialog(e, hud, placement, "FailedDialog", "LEVEL FAILED", HudFeedback::failureText(""), red, 320);
    feedback.failureLine = card->findChild("Line")->getComponent<Text>();
    cardButtons(e, card, &menu, amber, "RestartButton", "TRY AGAIN", "Restart", {{"MenuButton", "MENU", "Menu"}});
    menu.FailedDialog = card->parent();
}

} // namespace

GameObject* buildHud(Engine& e) {
    GameObject* hud = e.createObject("HudCanvas");
    hud->addComponent<RectTransform>();
    hud->addComponent<Canvas>()->sortOrder = 10;
    auto* menu = hud->addComponent<GamePlayMenuController>();
    auto* placement = hud->addComponent<DialogPlacement>();
    hud->addComponent<DriveControlsGate>()->menu = menu;
    auto* feedback = hud->addComponent<HudFeedback>();
    feedback->menu = menu;

    leftColumn(e, hud, *menu, *feedback);
    topMiddle(e, hud, *feedback);
    rightColumn(e, hud, *menu);
    menu->LoadingDialog = busyPanel(e, hud);
    dialogs(e, hud, *menu, *feedback, *placement);
    return hud;
}

} // namespace game
