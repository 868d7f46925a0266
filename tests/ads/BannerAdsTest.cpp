// The scene's own banner: started by the SDK's completion, independent of the manager.
#include "ads/AdsFixture.hpp"
#include "ads/BannerAds.hpp"

#include <gtest/gtest.h>

using namespace platform;
using ads_testing::AdsWorld;

TEST(BannerAds, StartsItsBannerOnceTheSdkIsReadyBesideTheManagersOwn) {
    AdsWorld w;
    game::AdsManager& m = w.manager();
    m.Req_BannerAD_TopCenter();
    m.Show_BannerAD_TopCenter();
    auto* own = w.make("Banner")->addComponent<game::BannerAds>();
    w.frame(); // start asks the SDK to initialise
    // Start alone creates no view. Only the completion in the next frame does.
    EXPECT_FALSE(AdsWorld::info("Creating banner view"));
    w.frame(); // the completion creates and loads
    EXPECT_TRUE(AdsWorld::info("Creating banner view"));
    EXPECT_TRUE(AdsWorld::info("Loading banner ad."));
    ASSERT_NE(own->_bannerView, nullptr);
    // Nothing was assigned to the component, so this unit is its own default.
    EXPECT_EQ(own->_bannerView->adUnitId(), "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(own->_bannerView->size(), AdSize::banner());
    EXPECT_EQ(own->_bannerView->position(), AdPosition::Top);
    w.seconds(0.6);
    // Two independent views at the top; neither touches the other's view or flags.
    EXPECT_EQ(w.net().bannersOnScreen().size(), 2u);
    // The two views use the same place on the screen but are separate objects, so destroying one
    // must leave the other up.
    EXPECT_NE(own->_bannerView, m.bannerViewTopCenter);
    EXPECT_FALSE(m.bannerStatusTopCenter);
    // The expected line is built from this view's own response, so the line for the manager's
    // banner is not counted with it.
    EXPECT_EQ(AdsWorld::count("Banner view loaded an ad with response : " + own->_bannerView->getResponseInfo()->toString()), 1u);
    own->DestroyAd();
    EXPECT_TRUE(AdsWorld::info("Destroying banner ad."));
    // One of two banners is left, and the next line checks that it is the manager's.
    EXPECT_EQ(w.net().bannersOnScreen().size(), 1u);
    EXPECT_EQ(w.net().bannersOnScreen().front(), m.bannerViewTopCenter);
}

TEST(BannerAds, EveryLoadAdLoadsAndDestroyWithoutAViewDoesNothing) {
    AdsWorld w("latency=0");
    auto* own = w.make("Banner")->addComponent<game::BannerAds>();
    own->DestroyAd(); // before start: no view
    EXPECT_FALSE(AdsWorld::info("Destroying banner ad."));
    // LoadAd works before start and before the SDK is ready, because it creates the missing view
    // itself.
    own->LoadAd(); // creates its view first
    EXPECT_TRUE(AdsWorld::info("Creating banner view"));
    own->LoadAd();
    // The second call loads again into the same view instead of making another, so two loads go
    // with one creation.
    EXPECT_EQ(own->_bannerView->loadsAsked(), 2);
    EXPECT_EQ(AdsWorld::count("Loading banner ad."), 2u);
    EXPECT_EQ(w.net().lastRequest().keywords().size(), 1u);
    w.frame();
    EXPECT_EQ(AdsWorld::count("Creating banner view"), 1u);
    // The old view is kept here so that it can still be asked about its state once the component
    // has replaced it.
    auto first = own->_bannerView;
    // Creating a view goes through the destroy step when one exists, which is why the destroy line
    // appears without a call to DestroyAd.
    own->CreateBannerView(); // replaces the view
    EXPECT_TRUE(first->destroyed());
    EXPECT_TRUE(AdsWorld::info("Destroying banner ad."));
}

TEST(BannerAds, FailedLoadIsAnErrorLineAndTheViewGoesWithItsObject) {
    AdsWorld w("fill=0,latency=0");
    auto* o = w.make("Banner");
    auto* own = o->addComponent<game::BannerAds>();
    // The frames cover the start, the SDK's completion and the delivery of the failed load.
    w.frames(3);
    EXPECT_TRUE(AdsWorld::errorStarting("Banner view failed to load an ad with error : {"));
    // The network's settings can be changed during a run, so the same component can go from a
    // failed load to a filled one. No retry happens by itself; the test calls LoadAd.
    w.net().settings.fill = 1;
    own->LoadAd();
    w.frame();
    ASSERT_EQ(w.net().bannersOnScreen().size(), 1u);
    // No DestroyAd is called here: the end of the component has to take its view off the screen.
    w.engine.destroy(o);
    w.frame();
    EXPECT_TRUE(w.net().bannersOnScreen().empty());
}
