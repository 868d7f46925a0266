// The scene's own rewarded ad: always the rewarded test unit, a plain request, a reward that
// writes nothing, and a new load after each use.
#include "ads/AdsFixture.hpp"
#include "ads/RewardAd.hpp"
#include "platform/PrefStore.hpp"

#include <gtest/gtest.h>

using namespace platform;
using ads_testing::AdsWorld;

TEST(RewardAd, UsesTheTestUnitAndAPlainRequest) {
    AdsWorld w("latency=0.5");
    auto* ad = w.make("Reward")->addComponent<game::RewardAd>();
    // The value is set before start and must be overwritten by it, so a unit given by the scene
    // has no effect.
    ad->_adUnitId = "scene-unit";
    ad->ShowRewardedAd(); // nothing loaded: nothing at all
    w.frame();
    EXPECT_EQ(ad->_adUnitId, "ca-app-pub-3940256099942544/5224354917");
    // Comparing the number of log lines shows that a show with no ad is silent, where InterstialAd
    // writes an error for the same case.
    const std::size_t lines = AdsWorld::lineCount();
    ad->ShowRewardedAd();
    EXPECT_EQ(AdsWorld::lineCount(), lines);
    w.frame(); // the SDK's completion starts the first load
    EXPECT_TRUE(AdsWorld::info("Loading the rewarded ad."));
    // The request carries no keyword, unlike those of the manager, BannerAds and InterstialAd.
    EXPECT_TRUE(w.net().lastRequest().keywords().empty());
    w.seconds(0.6);
    ASSERT_NE(ad->rewardedAd, nullptr);
    EXPECT_EQ(ad->rewardedAd->adUnitId(), "ca-app-pub-3940256099942544/5224354917");
    EXPECT_TRUE(AdsWorld::info("Rewarded ad loaded with response : " + ad->rewardedAd->getResponseInfo()->toString()));
}

TEST(RewardAd, RewardWritesNothingAndCloseLoadsTheNext) {
    AdsWorld w("latency=0.1,duration=1,autoclose=1");
    auto* ad = w.make("Reward")->addComponent<game::RewardAd>();
    // Long enough for start, the SDK's completion and the latency of 0.1 s.
    w.seconds(0.3);
    ASSERT_NE(ad->rewardedAd, nullptr);
    // A copy of the whole store is compared at the end, so a write to any key would show, not just
    // to the reward keys known today.
    const auto stored = PrefStore::values();
    ad->ShowRewardedAd();
    w.frame();
    EXPECT_TRUE(w.engine.suspended());
    // The ad lasts 1 s and then closes itself, and the closing both resumes the engine and starts
    // the second load.
    w.seconds(1.1);
    EXPECT_FALSE(w.engine.suspended());
    EXPECT_FALSE(AdsWorld::infoStarting("Rewarded ad granted a reward"));
    EXPECT_TRUE(AdsWorld::info("Rewarded ad full screen content closed."));
    EXPECT_EQ(AdsWorld::count("Loading the rewarded ad."), 2u);
    EXPECT_EQ(PrefStore::values(), stored);
}

TEST(RewardAd, FailedLoadWritesTheErrorsMessageOnly) {
    AdsWorld w("fill=0,latency=0");
    w.make("Reward")->addComponent<game::RewardAd>();
    w.frames(3);
    // Only the error's message follows the colon. The banner and interstitial components write the
    // whole error with its code in braces.
    EXPECT_TRUE(AdsWorld::error("Rewarded ad failed to load an ad with error : No fill."));
}
