/*
 * Opens the locks that the stored progress allows and turns a tap on a level into two delayed
 * calls, first the interstitial and then the gameplay load. The chosen number reaches the gameplay
 * scene through the store under "level", so it is written before the load is scheduled. The
 * delayed calls go by method name, which must match the names registered in the constructor.
 */
#include "menus/LevelSelector.hpp"

#include "ads/AdsManager.hpp"
#include "menus/SceneRefs.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Services.hpp"
#include "scenes/SceneIndex.hpp"

namespace game {
using namespace platform;

LevelSelector::LevelSelector() {
    registerMethod("Goto_Level_X", [this](int level) { Goto_Level_X(level); });
    registerMethod("ShowAd", [this] { ShowAd(); });
    registerMethod("LoadLevelDelay", [this] { LoadLevelDelay(); });
    registerMethod("BackToMenu", [this] { BackToMenu(); });
}

void LevelSelector::start() {
    // Lifts a zero scale left behind by an earlier scene; other values are kept.
    if (Time::timeScale() == 0.0f) Time::setTimeScale(1.0f);
    Debug::log("Showing RectBanner and Loading Interstital at LevelSelection..");
    AdsManager::instance->Req_BannerAD_TopCenter();
    AdsManager::instance->Show_BannerAD_TopCenter();
    AdsManager::instance->Show_RectangleAD_BottomRight();
    AdsManager::instance->RequestInterstitial();
    // A count of 0 becomes 1, so level 1 is open from the beginning. A count of 3 hides entries 0
    // to 2 of Locks.
    if (PrefStore::readInt("UnlockedLevel") == 0) PrefStore::writeInt("UnlockedLevel", 1);
    PrefStore::flush();
    // A stored value beyond the scene's locks opens every lock there is.
    for (std::int32_t i = 0; i < PrefStore::readInt("UnlockedLevel") && std::size_t(i) < Locks.size(); ++i)
        setShown(Locks[std::size_t(i)], false);
    setShown(LoadingSign, false);
}

void LevelSelector::Goto_Level_X(std::int32_t Target_Level) {
    // With three levels unlocked, a tap on level 4 ends here, before anything is stored or
    // scheduled.
    if (PrefStore::readInt("UnlockedLevel") < Target_Level) return;
    Debug::log("Showing Interstitial at level Select button for play game");
    PrefStore::writeInt("level", Target_Level);
    PrefStore::flush();
    // The hook is optional, and calling an empty std::function throws.
    if (levelChosen) levelChosen(Target_Level);
    invoke("ShowAd", adDelaySeconds);
    invoke("LoadLevelDelay", loadDelaySeconds);
    setShown(LoadingSign, true);
}

void LevelSelector::ShowAd() { AdsManager::instance->ShowInterstitialAD(); }

void LevelSelector::LoadLevelDelay() {
    Debug::log("Loading after Delay...");
    SceneManager::loadScene(scenes::gameplay);
}

void LevelSelector::BackToMenu() { SceneManager::loadSceneAsync(scenes::vehicleSelect); }

void LevelSelector::ShowLoadingLevels() {
    BusyIndicator::setStyle(BusyIndicator::Style::Large);
    BusyIndicator::start();
}

} // namespace game
