#include "scenes/level/HudLayout.hpp"

#include "controls/ChangeSteerType.hpp"
#include "core/GamePlayMenuController.hpp"
#include "scenes/level/ControlModeCaption.hpp"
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

Text* label(Engine& e, GameObject* parent, const std::string& text, float size, glm::vec4 color,
            glm::vec2 pos = {0, 0}, glm::vec2 box = {0, 0}, TextAlign align = TextAlign::Center) {
    GameObject* o = e.createObject("Label", parent);
    auto* rt = o->addComponent<RectTransform>();
    if (box == glm::vec2(0, 0)) rt->fill();
    else rt->at(pos, box);
    auto* t = o->addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->align = align;
    return t;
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

// A dimmed full-screen panel with a card in the middle: title, a line below it, buttons.
GameObject* dialog(Engine& e, GameObject* hud, const std::string& name, const std::string& title,
                   const std::string& line, glm::vec4 accent) {
    GameObject* d = e.createObject(name, hud);
    d->addComponent<RectTransform>()->fill();
    panel(d, {0, 0, 0, 0.45f}, 0);
    // Left of centre: the bottom-right rectangle banner shown with the dialogs stays clear of it.
    GameObject* card = e.createObject("Card", d);
    auto* rt = card->addComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.3f, 0.45f};
    rt->sizeDelta = {600, 380};
    panel(card, cardColor, 22);
    GameObject* band = rect(e, "Band", card, {0, 0}, {600, 96}, {0.5f, 0});
    panel(band, accent, 22);
    label(e, band, title, 46, cream);
    label(e, card, line, 26, {0.85f, 0.88f, 0.84f, 1}, {0, -30}, {540, 60});
    return card;
}

} // namespace

GameObject* buildHud(Engine& e) {
    GameObject* hud = e.createObject("HudCanvas");
    hud->addComponent<RectTransform>();
    hud->addComponent<Canvas>()->sortOrder = 10;
    auto* menu = hud->addComponent<GamePlayMenuController>();

    GameObject* time = rect(e, "TimeBar", hud, {24, 20}, {250, 76}, {0, 0});
    panel(time, chipColor, 16);
    label(e, time, "TIME", 20, amber, {-80, -14}, {70, 30});
    menu->TimeBarTxt = label(e, time, "", 40, cream, {36, 6}, {170, 60});
    GameObject* chances = rect(e, "ChancesBar", hud, {290, 20}, {230, 76}, {0, 0});
    panel(chances, chipColor, 16);
    label(e, chances, "CHANCES", 20, amber, {-54, -14}, {110, 30});
    menu->ChancesBarTxt = label(e, chances, "3", 40, cream, {50, 6}, {100, 60});

    button(e, hud, "PauseButton", "II", {-24, 20}, {84, 84}, {1, 0}, chipColor, menu, "OnPause");
    // Steering mode: buttons, the truck's wheel, or tilt; each press moves to the next.
    GameObject* mode = e.createObject("ControlMode", hud);
    auto* steerType = mode->addComponent<ChangeSteerType>();
    GameObject* modeButton = button(e, hud, "ControlModeButton", "", {-124, 20}, {150, 84}, {1, 0}, chipColor, steerType,
                                    "ChangeControls");
    label(e, modeButton, "STEER", 18, amber, {0, -22}, {140, 28});
    Text* caption = label(e, modeButton, "BUTTONS", 26, cream, {0, 12}, {140, 40});
    mode->addComponent<ControlModeCaption>()->caption = caption;

    // The busy panel lies under the dialogs: a level that ends while a pause is pending
    // opens its result dialog above it, and that dialog's buttons take the taps.
    GameObject* busy = e.createObject("LoadingDialog", hud);
    busy->addComponent<RectTransform>()->fill();
    panel(busy, {0, 0, 0, 0.35f}, 0);
    GameObject* chip = rect(e, "Chip", busy, {0, 0}, {320, 90}, {0.5f, 0.5f});
    panel(chip, cardColor, 18);
    label(e, chip, "PAUSING...", 34, cream);

    GameObject* paused = dialog(e, hud, "PausedDialog", "PAUSED", "Take a breather. The logs will wait.", slate)->parent();
    GameObject* card = paused->findChild("Card");
    button(e, card, "ResumeButton", "RESUME", {0, 40}, {250, 70}, {0.5f, 0.5f}, green, menu, "Resume");
    button(e, card, "RestartButton", "RESTART", {-135, 130}, {240, 62}, {0.5f, 0.5f}, slate, menu, "Restart");
    button(e, card, "MenuButton", "MENU", {135, 130}, {240, 62}, {0.5f, 0.5f}, slate, menu, "Menu");

    GameObject* success = dialog(e, hud, "SuccessDialog", "LEVEL COMPLETE", "The timber is in the yard. Coins earned!", green)->parent();
    card = success->findChild("Card");
    button(e, card, "NextButton", "NEXT", {0, 40}, {250, 70}, {0.5f, 0.5f}, green, menu, "Next");
    button(e, card, "RestartButton", "REPLAY", {-135, 130}, {240, 62}, {0.5f, 0.5f}, slate, menu, "Restart");
    button(e, card, "MenuButton", "MENU", {135, 130}, {240, 62}, {0.5f, 0.5f}, slate, menu, "Menu");

    GameObject* failed = dialog(e, hud, "FailedDialog", "LEVEL FAILED", "The load did not make it this time.",
                                {0.78f, 0.22f, 0.16f, 1})->parent();
    card = failed->findChild("Card");
    button(e, card, "RestartButton", "TRY AGAIN", {0, 40}, {280, 70}, {0.5f, 0.5f}, amber, menu, "Restart");
    button(e, card, "MenuButton", "MENU", {0, 130}, {240, 62}, {0.5f, 0.5f}, slate, menu, "Menu");

    menu->PausedDialog = paused;
    menu->SuccessDialog = success;
    menu->FailedDialog = failed;
    menu->LoadingDialog = busy;
    return hud;
}

} // namespace game
