// The ads in the real game binary: the splash's interstitial covers and holds the game until
// it is closed, the main menu shows the top banner and the rectangle with the exit box, and
// with no ads to be had the game goes on exactly as before.
#include "support/Binary.hpp"

#include <gtest/gtest.h>

namespace {
using namespace testing_support;

TEST(AdsScenario, SplashInterstitialHoldsTheGameUntilClosedThenTheMenuShowsItsBanners) {
    TempDir dir;
    const auto r = runScript(dir, R"(press OnPrivacyPolicyAceepted
wait 7.6
expect-log Showing interstitial ad.
expect-log Interstitial ad full screen content opened.
wait 5
expect-scene SplashScene
close-ad
frames 2
expect-log Interstitial ad full screen content closed.
wait 1.5
expect-scene MainMenuScene
mark
key Escape press
frames 2
expect-log True
wait 1
expect-log Banner view loaded an ad with response : { "Response ID": "sim-banner-
expect-log Banner view recorded an impression.
)",
                             dir.file("data"), {"--ads", "fill=1,latency=0.5,fail-open=0,duration=30,autoclose=0"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(AdsScenario, WithoutFillNothingInTheFlowWaitsForAnAd) {
    TempDir dir;
    const auto r = runScript(dir, R"(press OnPrivacyPolicyAceepted
wait 7.6
expect-log Interstitial ad is not ready yet.
expect-log interstitial ad failed to load an ad with error : { "Code": 3, "Message": "No fill."
expect-no-log Showing interstitial ad.
wait 1.2
expect-scene MainMenuScene
key Escape press
wait 1
expect-log True
expect-log Banner view failed to load an ad with error : 
expect-no-log Banner view loaded an ad
)",
                             dir.file("data"), {"--ads", "fill=0,latency=0.5"});
    EXPECT_EQ(r.status, 0) << r.err;
}

} // namespace
