/*
 * Builds the first scene and the card shown before it. The start-up sequence is wired through
 * pointers: the consent panel's buttons call PrivacyPolicyForum, which holds the disabled
 * LoadingSceneManager, which in turn holds the logo screen, the loading screen and the background
 * sound. Both components are created before the canvas, because the consent buttons need the forum
 * as their target.
 */
#include "scenes/Scenes.hpp"

#include "menus/LoadingSceneManager.hpp"
#include "menus/PrivacyPolicyForum.hpp"
#include "scenes/menu/LogoAnimator.hpp"
#include "scenes/menu/MenuArt.hpp"
#include "scenes/menu/MenuStyle.hpp"

namespace game {
using namespace platform;
using namespace game::menu;

namespace {

// Shared by the loading card and the scene's camera, so the background colour does not jump when
// the scene takes over from the card.
constexpr glm::vec4 splashGreen{0.06f, 0.16f, 0.08f, 1.0f};

GameObject* logoScreen(GameObject* ui) {
    auto* screen = fullGroup(ui, "LogoAnimation");
    auto* logo = image(screen, "Logo", art("logo"), palette::white, centered({0, -70}, {560, 328}));
    auto* anim = logo->addComponent<LogoAnimator>();
    title(screen, "Name", "TIMBER HAUL", 92, palette::yellow, centered({0, 160}, {1000, 110}));
    anim->tagline = title(screen, "Tagline", "HAUL THE TIMBER. BEAT THE CLOCK.", 32, palette::cream, centered({0, 240}, {1000, 50}));
    // Hidden until the loading manager, which receives this screen, shows it; the consent panel is
    // the one left active.
    screen->setActive(false);
    return screen;
}

GameObject* consentPanel(GameObject* ui, PrivacyPolicyForum* forum) {
    auto* panel = fullGroup(ui, "PrivacyForum");
    fullImage(panel, "Backdrop", 0, palette::dim, true);
    auto* box = card(panel, "ConsentCard", "Your Privacy", centered({0, 0}, {820, 520}), palette::blue);
    // One wrapped paragraph, not a label a line: a line that fits at one screen size wraps at
    // another (the font's width does not scale exactly) and its last word lands on the next line.
    label(box, "Text",
          "Timber Haul shows ads to stay free. Our ad partner may use device identifiers to measure and "
          "personalise ads, and the game stores your progress and settings on this device.\n"
          "Please read our Privacy Policy and accept it to start playing.",
          27, palette::ink, at({0.5f, 0.0f}, {0, 128}, {760, 176}));
    ButtonStyle link{palette::teal, "privacy", "Privacy Policy", 30};
    // Handlers are looked up by name, so the strings here have to be spelled exactly as the forum
    // knows them, odd spelling included. The buttons, 330 wide at -190 and 190, leave 50 units
    // between them.
    button(box, "PolicyLink", forum, "OnPrivacyPolicyLinkClick", link, at({0.5f, 1.0f}, {-190, -40}, {330, 90}));
    ButtonStyle accept{palette::green, "check", "Accept", 36};
    button(box, "AcceptButton", forum, "OnPrivacyPolicyAceepted", accept, at({0.5f, 1.0f}, {190, -40}, {330, 90}));
    return panel;
}

} // namespace

LoadingCard loadingCard() {
    LoadingCard card;
    card.background = splashGreen;
    card.title = "TIMBER HAUL";
    card.titleColor = palette::yellow;
    card.caption = "Loading...";
    card.captionColor = palette::white;
    return card;
}

void buildSplashScene(Engine& engine) {
    // The ads manager comes first, so that its instance exists before anything here starts.
    createAdsManagerObject(engine);
    flatCamera(engine, splashGreen);
    clickSource(engine);

    auto* bgSound = menuMusic(engine, "BGSound", false);

    auto* splash = engine.createObject("LoadingSceneManager")->addComponent<LoadingSceneManager>();
    splash->setEnabled(false); // the consent gate enables it
    // Has to be the name under which the build list knows the main menu.
    splash->levelName = "MainMenuScene";
    splash->BGSound = bgSound;

    auto* forum = engine.createObject("PrivacyPolicyForum")->addComponent<PrivacyPolicyForum>();
    forum->loadingSceneManagerScript = splash;

    auto* ui = canvas(engine, "SplashCanvas");
    fullImage(ui, "Background", art("splash_bg"), palette::white);
    splash->LogoAnimation = logoScreen(ui);
    // The loading screen takes its duration from the manager's own constant, so the two stay in
    // step when it changes.
    splash->LoadingScreen = loadingScreen(ui, LoadingSceneManager::loadAfterLogoSeconds,
                                          "Tip: brake early before the bends - every fallen log costs a chance!");
    forum->privacyForum = consentPanel(ui, forum);
}

} // namespace game
