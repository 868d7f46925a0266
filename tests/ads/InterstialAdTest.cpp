// The scene's own interstitial: loads once the SDK is ready and again after each use.
#include "ads/AdsFixture.hpp"
#include "ads/InterstialAd.hpp"

#include <gtest/gtest.h>

using namespace platform;
using ads_testing::AdsWorld;

TEST(InterstialAd, NotReadyBeforeItsFirstLoadIsAnErrorLine) {
    AdsWorld w;
    auto* ad = w.make("Interstitial")->addComponent<game::InterstialAd>();
    ad->_adUnitId = "ca-app-pub-3940256099942544/1033173712";
    // After one frame start has run but no ad has arrived, so the show finds nothing to present.
    w.frame();
    ad->ShowAd();
    // The same text is looked for at both levels, so the test pins the line as an error and not
    // merely its wording.
    EXPECT_TRUE(AdsWorld::error("Interstitial ad is not ready yet."));
    EXPECT_FALSE(AdsWorld::info("Interstitial ad is not ready yet."));
}

TEST(InterstialAd, LoadsShowsAndLoadsTheNextAfterClose) {
    // With these settings the ad arrives after 0.5 s and closes itself after 2 s. The waits of 0.6
    // and 2.1 seconds below are chosen to pass those marks.
    AdsWorld w("latency=0.5,duration=2,autoclose=1");
    auto* ad = w.make("Interstitial")->addComponent<game::InterstialAd>();
    ad->_adUnitId = "scene-unit";
    // The first frame runs start and the second brings the SDK's completion, which begins the
    // load.
    w.frames(2);
    EXPECT_TRUE(AdsWorld::info("Loading the interstitial ad."));
    EXPECT_EQ(w.net().lastRequest().keywords().size(), 1u);
    w.seconds(0.6);
    ASSERT_NE(ad->interstitialAd, nullptr);
    EXPECT_EQ(ad->interstitialAd->adUnitId(), "scene-unit");
    EXPECT_TRUE(AdsWorld::info("Interstitial ad loaded with response : " + ad->interstitialAd->getResponseInfo()->toString()));
    ad->ShowAd();
    EXPECT_TRUE(AdsWorld::info("Showing interstitial ad."));
    w.frame();
    EXPECT_TRUE(w.engine.suspended());
    EXPECT_TRUE(AdsWorld::info("Interstitial ad full screen content opened."));
    // The ad's clock must run on while the engine is suspended, or the ad would never close.
    w.seconds(2.1);
    EXPECT_TRUE(AdsWorld::info("Interstitial ad full screen content closed."));
    // One load came from the SDK's completion and one from the close, so closing asks for exactly
    // one more.
    EXPECT_EQ(AdsWorld::count("Loading the interstitial ad."), 2u);
    w.seconds(0.6);
    ASSERT_NE(ad->interstitialAd, nullptr);
    EXPECT_TRUE(ad->interstitialAd->canShowAd()); // one ready for the next show
}

TEST(InterstialAd, FailureToOpenLoadsAgainAndAMissingUnitFailsTheLoad) {
    // Loads succeed here and only the opening fails, so loading again after the failure does not
    // turn into a loop by itself.
    AdsWorld w("latency=0,fail-open=1");
    auto* ad = w.make("Interstitial")->addComponent<game::InterstialAd>();
    ad->_adUnitId = "scene-unit";
    w.frames(3);
    ASSERT_NE(ad->interstitialAd, nullptr);
    ad->ShowAd();
    w.frame();
    EXPECT_TRUE(AdsWorld::errorStarting("Interstitial ad failed to open full screen content with error : {"));
    // A failed opening uses up the ad just as a close does, and the next load starts without a
    // call from the test.
    EXPECT_EQ(AdsWorld::count("Loading the interstitial ad."), 2u);

    AdsWorld unset("latency=0");
    // The unit is left unset this time. The load then ends as a logged error and the component
    // holds no ad. The loads of the first world all succeed, so this error line is not one of
    // theirs.
    auto* noUnit = unset.make("Interstitial")->addComponent<game::InterstialAd>();
    unset.frames(3);
    EXPECT_EQ(noUnit->interstitialAd, nullptr);
    EXPECT_TRUE(AdsWorld::errorStarting("interstitial ad failed to load an ad with error : { \"Code\": 1"));
}
