/*
 * Builds the main menu: a flat camera, click sound, music and forest ambience, then one canvas
 * that holds the whole interface. The canvas carries a MainMenuCanvasScript, and the panel
 * builders give that script to their buttons as the target, with the handler named by a string
 * that has to match the name the script answers to. In return the script receives pointers to the
 * panels, the loading screen and the two sound groups. The order of creation matters twice: the
 * script must exist before the buttons that refer to it, and the backgrounds come before the
 * panels that lie over them.
 */
#include "scenes/Scenes.hpp"

#include "menus/DonotDestroyMusic.hpp"
#include "menus/MainMenuCanvasScript.hpp"
#include "menus/is_daily_deal_present.hpp"
#include "menus/shine_movement.hpp"
#include "scenes/menu/Ambience.hpp"
#include "scenes/menu/MenuArt.hpp"
#include "scenes/menu/MenuStyle.hpp"
#include "scenes/menu/PlayOnStart.hpp"

namespace game {
using namespace platform;
using namespace game::menu;

namespace {

// A sweep of light across a button, kept inside it.
void shine(GameObject* host, glm::vec2 size) {
    // The strip starts left of the centre by 36% of the button's width. For the 360 x 116 Play
    // button that is x = -129.6 with a strip of 34.8 x 104.4; tilted by 18 degrees it reaches
    // about 162 from the centre, still inside the half width of 180.
    auto* s = image(host, "Shine", art("shine"), {1, 1, 1, 0.8f}, centered({-size.x * 0.36f, 0}, {size.y * 0.3f, size.y * 0.9f}));
    s->getComponent<RectTransform>()->rotationZ = -18.0f;
    auto* move = s->addComponent<shine_movement>();
    move->move_step = 260;
    // The conversion to int drops the fraction, so a width of 360 gives 129 and not 129.6.
    move->move_start = int(size.x * 0.36f);
    move->move_end = int(size.x * 0.36f);
}

// Wraps button() for the round icon buttons and adds a caption below when there is one; an empty
// caption creates no label object. The anchor in a Place is also the point of the element that is
// placed, and y grows downwards, which is why the caption's offset depends on p.anchor.y. For
// Share, anchored at the top, the label's top edge lands at 498 + 88 + 4 = 590. With a bottom
// anchor the offset would be 4 + 32 = 36, the gap plus the label's own height.
void roundButton(GameObject* parent, const std::string& name, Component* target, const std::string& handler,
                 const std::string& icon, glm::vec4 color, const std::string& caption, const Place& p) {
    ButtonStyle s{color, icon};
    s.round = true;
    button(parent, name, target, handler, s, p);
    if (!caption.empty())
        // Just under the button, whatever its anchor.
        title(parent, name + "Label", caption, 24, palette::white,
              at(p.anchor, p.pos + glm::vec2(0, p.size.y * (1.0f - p.anchor.y) + 4.0f + 32.0f * p.anchor.y), {170, 32}));
}

// Layout: the top-centre banner stays free (it is about 600 x 105 canvas units on any
// landscape screen), and so does the bottom-right corner where the medium rectangle opens
// with the exit box.
GameObject* menuPanel(GameObject* ui, MainMenuCanvasScript* menu) {
    auto* panel = fullGroup(ui, "MainMenuPanel");

    // Top left: privacy and the sound switch; top right: quit.
    roundButton(panel, "Privacy", menu, "OnPrivacyPolicyLinkClick", "privacy", palette::teal, "", at({0, 0}, {24, 20}, {90, 90}));
    // The two sound groups lie on the same spot and both of their buttons call "Sound". Neither is
    // hidden here; the script gets both groups, so the choice of which one shows is made there.
    auto* on = group(panel, "soundOn", at({0, 0}, {124, 20}, {90, 90}));
    roundButton(on, "SoundOnButton", menu, "Sound", "sound_on", palette::blue, "", centered({0, 0}, {90, 90}));
    auto* off = group(panel, "soundOff", at({0, 0}, {124, 20}, {90, 90}));
    roundButton(off, "SoundOffButton", menu, "Sound", "sound_off", {0.55f, 0.58f, 0.62f, 1}, "", centered({0, 0}, {90, 90}));
    menu->soundOn = on;
    menu->soundOff = off;
    roundButton(panel, "Quit", menu, "QuitBtn", "exit", palette::red, "", at({1, 0}, {-24, 20}, {90, 90}));

    // Centre column under the banner: logo, Play, the social row.
    image(panel, "Logo", art("logo"), palette::white, at({0.5f, 0}, {0, 110}, {340, 199}));
    // The column is laid out by hand with no automatic flow: logo 110 to 309, name 312 to 360,
    // Play 364 to 480, round buttons 498 to 586, captions from 590. If one of them grows,
    // everything below it has to move down as well.
    title(panel, "Name", "TIMBER HAUL", 40, palette::yellow, at({0.5f, 0}, {0, 312}, {500, 48}));
    const glm::vec2 playSize{360, 116};
    ButtonStyle play{palette::green, "play", "PLAY", 56};
    play.rounding = 40;
    auto* playButton = button(panel, "Play", menu, "Play", play, at({0.5f, 0}, {0, 364}, playSize));
    // The sweep is computed from playSize, the same size the button was built with, so the two
    // cannot drift apart.
    shine(&playButton->gameObject(), playSize);
    roundButton(panel, "Share", menu, "Share", "share", palette::purple, "Share", at({0.5f, 0}, {-150, 498}, {88, 88}));
    roundButton(panel, "Rate", menu, "Rate", "star", palette::yellow, "Rate us", at({0.5f, 0}, {0, 498}, {88, 88}));
    roundButton(panel, "More", menu, "More", "more", palette::orange, "More games", at({0.5f, 0}, {150, 498}, {88, 88}));

    // Bottom left: the store with the turning deal wheel.
    ButtonStyle store{palette::orange, "", "STORE", 32};
    auto* storeButton = button(panel, "Store", menu, "StoreBtn", store, at({0, 1}, {24, -24}, {200, 250}));
    auto* storeObject = &storeButton->gameObject();
    // The caption is moved to the bottom edge to leave the middle to the wheel. Text and shadow
    // are separate children found by name, and the result is used without a null check, so the
    // names must stay those that button() gives them. The shadow keeps an offset of {2, 3} from
    // the text.
    storeObject->findChild("Caption")->getComponent<RectTransform>()->at({0, -16}, {200, 50}, {0.5f, 1.0f});
    storeObject->findChild("CaptionShadow")->getComponent<RectTransform>()->at({2, -13}, {200, 50}, {0.5f, 1.0f});
    title(storeObject, "DealBadge", "DAILY DEAL", 24, palette::yellow, at({0.5f, 0}, {0, 12}, {200, 32}));
    auto* wheel = image(storeObject, "DealWheel", art("wheel"), palette::white, centered({0, 0}, {140, 140}));
    auto* deal = storeObject->addComponent<is_daily_deal_present>();
    // The wheel is a child of the store button, and the component that gets it sits on the button
    // itself.
    deal->wheel = wheel;
    deal->RotateSpeed = 40;

    // Right: the promotional slots.
    auto* promo = group(panel, "Promotions", at({1, 0}, {-24, 128}, {220, 400}));
    title(promo, "PromoTitle", "MORE FUN", 28, palette::yellow, at({0.5f, 0}, {0, 0}, {220, 36}));
    ButtonStyle ad1{palette::blue, "", "", 24};
    // The slots are stacked inside the 400 high group: 42 to 172, 184 to 314 and 326 to 396, with
    // 12 units between them.
    auto* a1 = button(promo, "Advertisement1", menu, "Advertisement1", ad1, at({0.5f, 0}, {0, 42}, {220, 130}));
    image(&a1->gameObject(), "Art", art("truck_badge"), palette::white, centered({0, -18}, {140, 93}));
    title(&a1->gameObject(), "Name", "Mega Truck Trials", 22, palette::white, at({0.5f, 1}, {0, -6}, {210, 30}));
    ButtonStyle ad2{palette::purple, "", "", 24};
    auto* a2 = button(promo, "Advertisement2", menu, "Advertisement2", ad2, at({0.5f, 0}, {0, 184}, {220, 130}));
    image(&a2->gameObject(), "Art", art("star"), palette::yellow, centered({0, -14}, {80, 80}));
    title(&a2->gameObject(), "Name", "Forest Rally", 22, palette::white, at({0.5f, 1}, {0, -6}, {210, 30}));
    ButtonStyle install{palette::orange, "", "INSTALL", 30};
    button(promo, "InstallBtn", menu, "InstallBtn", install, at({0.5f, 0}, {0, 326}, {220, 70}));
    return panel;
}

GameObject* storePanel(GameObject* ui, MainMenuCanvasScript* menu) {
    auto* panel = fullGroup(ui, "Store_Panel");
    // Created before the card, so that the dimming lies behind it and over the menu.
    fullImage(panel, "Backdrop", 0, palette::dim, true);
    auto* box = card(panel, "StoreCard", "STORE", centered({0, 40}, {860, 520}), palette::orange);
    struct Offer {
        const char* name;
        const char* art;
        glm::vec4 tint;
        const char* price;
    };
    const Offer offers[] = {{"5,000 Coins", "coin", palette::white, "$0.99"},
                            {"No Ads", "privacy", palette::teal, "$2.99"},
                            {"All Trucks", "truck_badge", palette::white, "$4.99"}};
    // Offers sit at x = -260, 0 and 260. Tiles 240 wide leave gaps of 20 and span 760 of the
    // card's 860. They are plain images without a handler, so a tap on one buys nothing.
    for (int i = 0; i < 3; ++i) {
        const Offer& o = offers[i];
        auto* tile = image(box, std::string("Offer") + std::to_string(i + 1), cardFace({240, 300}), {0.93f, 0.88f, 0.78f, 1},
                           at({0.5f, 0}, {float(i - 1) * 260.0f, 116}, {240, 290}));
        // Comparing through std::string compares the text; comparing the two pointers would not.
        // The badge gets a wide 190 x 127 frame, the other pictures a square one.
        const bool wide = std::string(o.art) == "truck_badge";
        image(tile, "Art", art(o.art), o.tint, centered({0, -40}, wide ? glm::vec2{190, 127} : glm::vec2{130, 130}));
        label(tile, "Name", o.name, 28, palette::ink, at({0.5f, 1}, {0, -80}, {230, 36}));
        label(tile, "Price", o.price, 26, palette::wood, at({0.5f, 1}, {0, -40}, {230, 32}));
        image(tile, "Ribbon", buttonFace({180, 34}, 17), palette::red, at({0.5f, 0}, {0, -14}, {180, 34}));
        label(tile, "Soon", "COMING SOON", 20, palette::white, at({0.5f, 0}, {0, -12}, {180, 32}));
    }
    ButtonStyle back{palette::red, "back", "Back", 30};
    button(box, "StoreBack", menu, "GoBackToMenu", back, at({0.5f, 1}, {0, -22}, {220, 76}));
    // The store starts hidden, while the pointer handed to the script stays valid for showing it
    // later.
    panel->setActive(false);
    return panel;
}

GameObject* exitBox(GameObject* ui, MainMenuCanvasScript* menu) {
    auto* panel = fullGroup(ui, "Exit_box");
    fullImage(panel, "Backdrop", 0, palette::dim, true);
    // Top left, clear of the banner's row: the medium-rectangle ad opens at the bottom right.
    auto* box = card(panel, "ExitCard", "QUIT GAME?", at({0, 0}, {30, 124}, {450, 330}), palette::red);
    label(box, "Question", "Do you really want to leave?", 28, palette::ink, at({0.5f, 0}, {0, 122}, {430, 40}));
    label(box, "Note", "Your coins and trucks are saved.", 23, palette::wood, at({0.5f, 0}, {0, 164}, {430, 34}));
    ButtonStyle yes{palette::red, "", "YES", 34};
    // The two buttons mirror each other at -105 and 105; at 180 wide that leaves 30 units between
    // YES and NO.
    button(box, "Yes", menu, "ExitYes", yes, at({0.5f, 1}, {-105, -30}, {180, 80}));
    ButtonStyle no{palette::green, "", "NO", 34};
    button(box, "No", menu, "ExitNo", no, at({0.5f, 1}, {105, -30}, {180, 80}));
    return panel;
}

} // namespace

void buildMainMenuScene(Engine& engine) {
    flatCamera(engine, {0.2f, 0.45f, 0.75f, 1.0f});
    clickSource(engine);
    menuMusic(engine, "MenuMusic");
    // The forest ambience welcomes the player until the first level; it does not come back.
    auto* ambience = engine.createObject("MenuAmbience");
    auto* birds = ambience->addComponent<AudioSource>();
    birds->clip = forestAmbience();
    birds->loop = true;
    birds->volume = 0.35f;
    ambience->addComponent<DonotDestroyMusic>();
    ambience->addComponent<PlayOnStart>();

    auto* ui = canvas(engine, "MainMenuCanvas");
    // Added before any panel is built, since the builders both pass this pointer to buttons and
    // write into its fields.
    auto* menu = ui->addComponent<MainMenuCanvasScript>();
    fullImage(ui, "Background", art("menu_bg"), palette::white);
    fullImage(ui, "Vignette", 0, {0, 0, 0, 0.12f});
    // Panels are created from the lowest to the topmost: menu, store, exit box, then the loading
    // screen over them.
    menu->MainMenuPanel = menuPanel(ui, menu);
    menu->Store_Panel = storePanel(ui, menu);
    menu->Exit_box = exitBox(ui, menu);
    menu->LoadingScreen = loadingScreen(ui, 1.0f, "Tip: a bigger truck pays more coins for every level.");
}

} // namespace game
