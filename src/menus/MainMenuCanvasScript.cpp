/*
 * Runs the main menu by switching panels, loading the vehicle selection and handing links to the
 * opener. The back key and the exit buttons share openExitBox and closeExitBox, which keep the
 * exit box and the menu panel opposite to each other. The sound choice is stored as 1 or 0 under
 * "sound", and showSoundState brings the listener and both icons in line with it.
 */
#include "menus/MainMenuCanvasScript.hpp"

#include "ads/AdsManager.hpp"
#include "menus/MenuConfig.hpp"
#include "menus/SceneRefs.hpp"
#include "menus/SocialNetworks.hpp"
#include "menus/SoundSetting.hpp"
#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Services.hpp"
#include "scenes/SceneIndex.hpp"

namespace game {
using namespace platform;

MainMenuCanvasScript::MainMenuCanvasScript() {
    registerMethod("Play", [this] { Play(); });
    registerMethod("Sound", [this] { Sound(); });
    registerMethod("Share", [this] { Share(); });
    registerMethod("Rate", [this] { Rate(); });
    registerMethod("More", [this] { More(); });
    registerMethod("OnPrivacyPolicyLinkClick", [this] { OnPrivacyPolicyLinkClick(); });
    registerMethod("Advertisement1", [this] { Advertisement1(); });
    registerMethod("Advertisement2", [this] { Advertisement2(); });
    registerMethod("InstallBtn", [this] { InstallBtn(); });
    registerMethod("StoreBtn", [this] { StoreBtn(); });
    registerMethod("GoBackToMenu", [this] { GoBackToMenu(); });
    registerMethod("QuitBtn", [this] { QuitBtn(); });
    registerMethod("ExitNo", [this] { ExitNo(); });
    registerMethod("ExitYes", [this] { ExitYes(); });
}

void MainMenuCanvasScript::start() {
    setShown(MainMenuPanel, true);
    setShown(LoadingScreen, false);
    setShown(Exit_box, false);
    // When there is no value, the listener and both icons stay as they were.
    if (auto on = storedSoundOn()) showSoundState(*on);
    // Replaces whatever scale an earlier scene left, a frozen 0 included.
    Time::setTimeScale(1.0f);
    Debug::log("Requesting RectBanner and showing Banner at MainMenu");
    AdsManager::instance->Show_BannerAD_TopCenter();
    // The rectangle is only requested here and is shown by openExitBox, which gives it time to
    // load.
    AdsManager::instance->Req_RectangleAD_BottomRight();
}

void MainMenuCanvasScript::update() {
    if (!Engine::current().input().backKeyUp()) return;
    // The box's own visibility is the state, so no separate flag can drift away from what is on
    // screen.
    if (isShown(Exit_box)) closeExitBox();
    else openExitBox();
}

// Leaves the store alone: start passes in the value read from it, and Sound saves the new value
// itself.
void MainMenuCanvasScript::showSoundState(bool on) {
    Audio::setListenerPaused(!on);
    setShown(soundOff, !on);
    setShown(soundOn, on);
}

void MainMenuCanvasScript::openExitBox() {
    AdsManager::instance->Show_RectangleAD_BottomRight();
    setShown(Exit_box, true);
    setShown(MainMenuPanel, false);
}

void MainMenuCanvasScript::closeExitBox() {
    // Asks for a rectangle again, ready for the next time the box opens.
    AdsManager::instance->Req_RectangleAD_BottomRight();
    setShown(MainMenuPanel, true);
    setShown(Exit_box, false);
}

void MainMenuCanvasScript::Play() {
    // The load is asynchronous and this scene goes on running meanwhile, so the loading screen
    // goes up first.
    setShown(LoadingScreen, true);
    SceneManager::loadSceneAsync(scenes::vehicleSelect);
}

void MainMenuCanvasScript::Sound() {
    // Any value other than 1 counts as off, so a press then turns the sound on and stores 1; from
    // 1 the press leads to 0.
    const bool wasOn = PrefStore::readInt("sound") == 1;
    showSoundState(!wasOn);
    PrefStore::writeInt("sound", wasOn ? 0 : 1);
    PrefStore::flush();
}

void MainMenuCanvasScript::Share() { SocialNetworks::ShareURL(MenuConfig::ShareTitle, MenuConfig::StoreListingUrl); }
void MainMenuCanvasScript::Rate() { UrlOpener::open(MenuConfig::StoreListingUrl); }
void MainMenuCanvasScript::More() { UrlOpener::open(MenuConfig::DeveloperPageUrl); }
void MainMenuCanvasScript::OnPrivacyPolicyLinkClick() { UrlOpener::open(MenuConfig::PrivacyPolicyUrl); }

// The promotional slots carry no link in this build; the opener ignores the empty text.
void MainMenuCanvasScript::Advertisement1() { UrlOpener::open(""); }
void MainMenuCanvasScript::Advertisement2() { UrlOpener::open(""); }
void MainMenuCanvasScript::InstallBtn() { UrlOpener::open(""); }

// Swaps the menu panel for the store panel; GoBackToMenu swaps them back.
void MainMenuCanvasScript::StoreBtn() {
    setShown(Store_Panel, true);
    setShown(MainMenuPanel, false);
}

void MainMenuCanvasScript::GoBackToMenu() {
    setShown(Store_Panel, false);
    setShown(MainMenuPanel, true);
}

void MainMenuCanvasScript::QuitBtn() { openExitBox(); }
void MainMenuCanvasScript::ExitNo() { closeExitBox(); }
void MainMenuCanvasScript::ExitYes() { Application::quit(); }

} // namespace game
