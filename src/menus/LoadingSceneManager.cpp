/*
 * Runs the splash as a chain of delayed calls: start shows the logo and schedules LogoCompletion,
 * which brings up the loading screen and schedules ShowAd and Start_Game. Those two delays count
 * from the end of the logo, so a change to logoSeconds shifts both.
 */
#include "menus/LoadingSceneManager.hpp"

#include "ads/AdsManager.hpp"
#include "menus/SceneRefs.hpp"
#include "menus/SoundSetting.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"

namespace game {
using namespace platform;

LoadingSceneManager::LoadingSceneManager() {
    registerMethod("LogoCompletion", [this] { LogoCompletion(); });
    registerMethod("ShowAd", [this] { ShowAd(); });
    registerMethod("Start_Game", [this] { Start_Game(); });
    registerMethod("LogoTextAnimation", [this] { LogoTextAnimation(); });
}

void LoadingSceneManager::start() {
    // Sound is on by default, but a stored 0 is a choice already made and is left alone.
    if (!PrefStore::contains("sound")) {
        Debug::log("Key is setting...");
        PrefStore::writeInt("sound", 1);
    }
    AdsManager::instance->Req_BannerAD_TopCenter();
    AdsManager::instance->RequestInterstitial();
    setShown(LoadingScreen, false);
    setShown(LogoAnimation, true);
    invoke("LogoCompletion", logoSeconds);
}

void LoadingSceneManager::LogoCompletion() {
    setShown(LogoAnimation, false);
    setShown(LoadingScreen, true);
    // Comes before the music is switched on, so that the music starts under the stored setting.
    applyStoredSound();
    setShown(BGSound, true);
    invoke("ShowAd", adAfterLogoSeconds);
    invoke("Start_Game", loadAfterLogoSeconds);
}

void LoadingSceneManager::ShowAd() { AdsManager::instance->ShowInterstitialAD(); }

void LoadingSceneManager::Start_Game() { loading_obj = SceneManager::loadSceneAsync(levelName); }

void LoadingSceneManager::LogoTextAnimation() { invoke("LogoCompletion", 3.5f); }

} // namespace game
