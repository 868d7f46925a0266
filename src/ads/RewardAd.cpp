/*
 * Runs a cycle of rewarded ads: the SDK's ready callback loads the first, the load callback stores
 * it and attaches its events, and its close or failure to open loads the next.
 */
#include "ads/RewardAd.hpp"

#include "ads/AdEventLog.hpp"
#include "ads/AdsConfig.hpp"
#include "platform/Log.hpp"

namespace game {
using namespace platform;
using AdEventLog::guarded;

RewardAd::RewardAd() {
    registerMethod("LoadRewardedAd", [this] { LoadRewardedAd(); });
    registerMethod("ShowRewardedAd", [this] { ShowRewardedAd(); });
}

void RewardAd::start() {
    // Overwrites any unit the scene set, and must come before initialize, whose callback loads
    // with this member.
    _adUnitId = AdsConfig::TestRewardedUnit;
    AdSdk::initialize(guarded(this, [this](const InitializationStatus&) { LoadRewardedAd(); }));
}

// The ad goes with its scene object: its handlers would reload for an owner that is gone.
void RewardAd::onDestroy() {
    if (rewardedAd) rewardedAd->destroy();
    rewardedAd.reset();
}

void RewardAd::LoadRewardedAd() {
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    Debug::log("Loading the rewarded ad.");
    // This request carries no keyword, unlike those of the banner and interstitial components.
    RewardedAd::load(_adUnitId, AdRequest::Builder().build(),
                     guarded(this, AdEventLog::loadCallback<RewardedAd>(
                                       "Rewarded ad loaded with response : ",
                                       "Rewarded ad failed to load an ad with error : ",
                                       [this](std::shared_ptr<RewardedAd> ad) {
                                           AdEventLog::hold(rewardedAd, ad);
                                           RegisterEventHandlers(*ad);
                                       },
                                       /*messageOnly=*/true)));
}

void RewardAd::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->canShowAd()) rewardedAd->show([](const Reward&) {});
}

void RewardAd::RegisterEventHandlers(RewardedAd& ad) {
    // A failed load does not come through here, so after one the cycle rests until LoadRewardedAd
    // is called.
    auto again = guarded(this, [this] { LoadRewardedAd(); });
    AdEventLog::attachFullScreenEvents(ad, "Rewarded ad", again, again);
}

} // namespace game
