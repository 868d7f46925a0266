// The manager's nine banner placements: request (fresh, unloaded view), show (load once),
// destroy, through the simulated network at fill 1 and fill 0.
#include "ads/AdsFixture.hpp"

#include <gtest/gtest.h>

using namespace platform;
using ads_testing::AdsWorld;
using game::AdsManager;

namespace {

// One row of the table test. Member pointers name the manager's methods and fields without tying
// them to an instance, so one test body can run every placement on a new manager.
struct Placement {
    const char* name;
    void (AdsManager::*req)();
    void (AdsManager::*show)();
    void (AdsManager::*destroy)();
    // Points at the field, not at a view, so it is applied to a manager and reads whatever view
    // that manager holds at the time.
    std::shared_ptr<BannerView> AdsManager::*view;
    bool AdsManager::*status;
    const char* requestLine; // nullptr: none
    AdSize size;
    AdPosition position;
    ScreenBox box; // at 1280x720 (1.8 px per dp)
};

// Several placements share each text, so a matching line proves that a request was logged but not
// which placement made it.
const char* const bannerLine = "banner request pass in RequestBanner()";
const char* const rectLine = "Rect banner request pass in RequestRectBanner()";

// The boxes follow from the size and the edge. At 1.8 px per dp, 576 x 90 is 320 x 50 dp and 540 x
// 450 is 300 x 250 dp. A centred banner starts at (1280 - 576) / 2 = 352 and a right one at 1280 -
// 576 = 704; bottom edges give 720 - 90 = 630 and 720 - 450 = 270. The adaptive banner has no row
// here because its size and position come from other rules, tested further down.
const Placement placements[] = {
    {"TopCenter", &AdsManager::Req_BannerAD_TopCenter, &AdsManager::Show_BannerAD_TopCenter,
     &AdsManager::Destroy_BannerAD_TopCenter, &AdsManager::bannerViewTopCenter, &AdsManager::bannerStatusTopCenter,
     bannerLine, AdSize::banner(), AdPosition::Top, {{352, 0}, {576, 90}}},
    {"BottomCenter", &AdsManager::Req_BannerAD_BottomCenter, &AdsManager::Show_BannerAD_BottomCenter,
     &AdsManager::Destroy_BannerAD_BottomCenter, &AdsManager::bannerViewBottomCenter,
     &AdsManager::bannerStatusBottomCenter, bannerLine, AdSize::banner(), AdPosition::Bottom, {{352, 630}, {576, 90}}},
    {"TopRight", &AdsManager::Req_BannerAD_TopRight, &AdsManager::Show_BannerAD_TopRight,
     &AdsManager::Destroy_BannerAD_TopRight, &AdsManager::bannerViewTopRight, &AdsManager::bannerStatusTopRight,
     nullptr, AdSize::banner(), AdPosition::TopRight, {{704, 0}, {576, 90}}},
    {"TopLeft", &AdsManager::Req_BannerAD_TopLeft, &AdsManager::Show_BannerAD_TopLeft,
     &AdsManager::Destroy_BannerAD_TopLeft, &AdsManager::bannerViewTopLeft, &AdsManager::bannerStatusTopLeft,
     bannerLine, AdSize::banner(), AdPosition::TopLeft, {{0, 0}, {576, 90}}},
    {"BottomRight", &AdsManager::Req_BannerAD_BottomRight, &AdsManager::Show_BannerAD_BottomRight,
     &AdsManager::Destroy_BannerAD_BottomRight, &AdsManager::bannerViewBottomRight,
     &AdsManager::bannerStatusBottomRight, bannerLine, AdSize::banner(), AdPosition::BottomRight,
     {{704, 630}, {576, 90}}},
    {"BottomLeft", &AdsManager::Req_BannerAD_BottomLeft, &AdsManager::Show_BannerAD_BottomLeft,
     &AdsManager::Destroy_BannerAD_BottomLeft, &AdsManager::bannerViewBottomLeft, &AdsManager::bannerStatusBottomLeft,
     bannerLine, AdSize::banner(), AdPosition::BottomLeft, {{0, 630}, {576, 90}}},
    {"RectangleBottomRight", &AdsManager::Req_RectangleAD_BottomRight, &AdsManager::Show_RectangleAD_BottomRight,
     &AdsManager::Destroy_RectangleAD_BottomRight, &AdsManager::rectBannerViewBottomRight,
     &AdsManager::rectBannerStatusBottomRight, rectLine, AdSize::mediumRectangle(), AdPosition::BottomRight,
     {{740, 270}, {540, 450}}},
    {"RectangleBottomLeft", &AdsManager::Req_RectangleAD_BottomLeft, &AdsManager::Show_RectangleAD_BottomLeft,
     &AdsManager::Destroy_RectangleAD_BottomLeft, &AdsManager::rectBannerViewBottomLeft,
     &AdsManager::rectBannerStatusBottomLeft, rectLine, AdSize::mediumRectangle(), AdPosition::BottomLeft,
     {{0, 270}, {540, 450}}},
};

// Compares by identity, so a fresh view that replaced this one at the same place does not count as
// this one.
bool onScreen(AdsWorld& w, const std::shared_ptr<BannerView>& view) {
    for (auto& b : w.net().bannersOnScreen())
        if (b == view) return true;
    return false;
}

} // namespace

// The state table of one placement, told on the top centre: Empty, Ready, Loading or shown,
// and back.
TEST(AdsManagerBanners, TopCentreMovesThroughItsStates) {
    AdsWorld w;
    AdsManager& m = w.manager();
    EXPECT_EQ(m.bannerViewTopCenter, nullptr);
    m.Destroy_BannerAD_TopCenter(); // Empty stays Empty
    // The flag is true while a show may still start a load; a show that loads lowers it, and a
    // request or destroy raises it again.
    EXPECT_TRUE(m.bannerStatusTopCenter);

    m.Req_BannerAD_TopCenter(); // Ready: a fresh view that shows nothing
    auto first = m.bannerViewTopCenter;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(m.bannerStatusTopCenter);
    EXPECT_EQ(first->loadsAsked(), 0);
    // Twice the 0.5 s latency, so a load started by the request alone would have been displayed by
    // now.
    w.seconds(1.0);
    EXPECT_TRUE(w.net().bannersOnScreen().empty());

    m.Show_BannerAD_TopCenter(); // Loading, then shown
    EXPECT_FALSE(m.bannerStatusTopCenter);
    // Just past the 0.5 s latency: long enough for the answer to arrive and the banner to appear.
    w.seconds(0.6);
    EXPECT_TRUE(onScreen(w, first));
    EXPECT_TRUE(AdsWorld::info("Banner view loaded an ad with response : " + first->getResponseInfo()->toString()));
    m.Show_BannerAD_TopCenter(); // a second show without a request loads nothing
    w.seconds(0.6);
    // The lowered flag makes the second show skip the load, while the ad already displayed stays
    // up.
    EXPECT_EQ(first->loadsAsked(), 1);
    EXPECT_TRUE(onScreen(w, first));

    m.Req_BannerAD_TopCenter(); // the ad on screen goes; a fresh view takes its place
    auto second = m.bannerViewTopCenter;
    EXPECT_NE(second, first);
    // The test's own shared pointer keeps the replaced view alive, so it can still be asked
    // whether it was destroyed.
    EXPECT_TRUE(first->destroyed());
    EXPECT_TRUE(m.bannerStatusTopCenter);
    EXPECT_TRUE(w.net().bannersOnScreen().empty());
    m.Show_BannerAD_TopCenter();
    w.seconds(0.6);
    EXPECT_TRUE(onScreen(w, second));

    m.Destroy_BannerAD_TopCenter(); // after a show: Empty again, flag back to true
    EXPECT_EQ(m.bannerViewTopCenter, nullptr);
    EXPECT_TRUE(m.bannerStatusTopCenter);
    EXPECT_TRUE(w.net().bannersOnScreen().empty());
    // One line for each of the two requests; the shows and destroys add none.
    EXPECT_EQ(AdsWorld::count("banner request pass in RequestBanner()"), 2u);
}

// A load that finds no ad leaves the view in place and the flag down, so showing again does not
// retry. A new request is what makes the placement loadable again.
TEST(AdsManagerBanners, AFailedLoadIsLoggedAndTheNextRequestStartsAgain) {
    AdsWorld w("fill=0,latency=0.5");
    AdsManager& m = w.manager();
    m.Req_BannerAD_TopCenter();
    m.Show_BannerAD_TopCenter();
    w.seconds(0.6);
    EXPECT_TRUE(AdsWorld::errorStarting("Banner view failed to load an ad with error : {"));
    EXPECT_TRUE(AdsWorld::errorStarting("Banner view failed to load an ad with error : { \"Code\": 3, \"Message\": \"No fill.\""));
    EXPECT_FALSE(m.bannerStatusTopCenter); // Failed: the flag stays down
    EXPECT_TRUE(w.net().bannersOnScreen().empty());
    m.Show_BannerAD_TopCenter();
    // Still one load: this show found the flag down and asked the network for nothing.
    EXPECT_EQ(m.bannerViewTopCenter->loadsAsked(), 1);
    // Changed on the running network, and the next load already follows it, so recovery is tested
    // without building a new world.
    w.net().settings.fill = 1;
    m.Req_BannerAD_TopCenter();
    EXPECT_TRUE(m.bannerStatusTopCenter);
    m.Show_BannerAD_TopCenter();
    w.seconds(0.6);
    EXPECT_TRUE(onScreen(w, m.bannerViewTopCenter));
}

// Runs the same round of request, show and destroy for each table row. Every row gets its own
// world and manager, so no view or flag carries over from the row before.
TEST(AdsManagerBanners, EachPlacementHasItsLineSizeAndPlace) {
    for (const Placement& p : placements) {
        AdsWorld w;
        AdsManager& m = w.manager();
        // Taken after the manager has started, so the lines of its start do not count towards the
        // request.
        const std::size_t before = AdsWorld::lineCount();
        (m.*p.req)();
        // A reference to the manager's field rather than a copy, so it follows what the manager
        // stores there.
        const auto& view = m.*p.view;
        ASSERT_NE(view, nullptr) << p.name;
        if (p.requestLine) {
            EXPECT_EQ(AdsWorld::lineCount(), before + 1) << p.name;
            EXPECT_TRUE(AdsWorld::info(p.requestLine)) << p.name;
        } else {
            EXPECT_EQ(AdsWorld::lineCount(), before) << p.name; // the top right writes nothing
        }
        // All these placements share one ad unit; size and position are what set them apart.
        EXPECT_EQ(view->adUnitId(), m.Banner_AD_ID) << p.name;
        EXPECT_EQ(view->size(), p.size) << p.name;
        EXPECT_EQ(view->position(), p.position) << p.name;
        (m.*p.show)();
        // Checked before time passes: the flag drops when the load is asked for, not when the ad
        // arrives.
        EXPECT_FALSE(m.*p.status) << p.name;
        w.seconds(0.6);
        ASSERT_TRUE(onScreen(w, view)) << p.name;
        // The network works out this box from the view's size and position and the 1280 x 720
        // screen, so a wrong size or corner shows up here.
        EXPECT_EQ(w.net().placement(*view).pos, p.box.pos) << p.name;
        EXPECT_EQ(w.net().placement(*view).size, p.box.size) << p.name;
        EXPECT_TRUE(AdsWorld::infoStarting("Banner view loaded an ad with response : {")) << p.name;
        w.frames(2); // the impression and what it earned follow the display
        EXPECT_TRUE(AdsWorld::info("Banner view recorded an impression.")) << p.name;
        EXPECT_TRUE(AdsWorld::infoStarting("Banner view paid ")) << p.name;
        (m.*p.destroy)();
        EXPECT_TRUE(m.*p.status) << p.name;
        EXPECT_FALSE(onScreen(w, view)) << p.name;
    }
}

// Follows a displayed banner's events to the log: the payment and the click come from the
// simulated network, the two full-screen ones are raised by hand.
TEST(AdsManagerBanners, BannerEventsEndInTheirLogLines) {
    AdsWorld w;
    AdsManager& m = w.manager();
    m.Req_BannerAD_BottomLeft();
    m.Show_BannerAD_BottomLeft();
    w.seconds(0.6);
    w.frames(2);
    // Paid: the amount in micros and the currency code.
    bool paid = false;
    for (auto& l : Debug::lines())
        if (l.text.rfind("Banner view paid ", 0) == 0) {
            paid = true;
            EXPECT_NE(l.text.find(" USD."), std::string::npos) << l.text;
            // The prefix "Banner view paid " is 17 characters long, so the number starts at index
            // 17. stol stops at the space before the currency, and it throws if no digits are
            // there, which also fails the test.
            EXPECT_GT(std::stol(l.text.substr(17)), 0) << l.text;
        }
    EXPECT_TRUE(paid);
    // That banner covers x 0 to 576 and y 630 to 720, so (100, 700) lies inside it.
    w.tap(100, 700); // on the banner in the bottom-left corner
    w.frame();
    EXPECT_TRUE(AdsWorld::info("Banner view was clicked."));
    // The network opens nothing on a click; the full-screen handlers still carry their lines.
    auto& view = *m.bannerViewBottomLeft;
    view.onAdFullScreenContentOpened();
    view.onAdFullScreenContentClosed();
    EXPECT_TRUE(AdsWorld::info("Banner view full screen content opened."));
    EXPECT_TRUE(AdsWorld::info("Banner view full screen content closed."));
}

// The rectangle's show logs its flag as it was on entry, before lowering it. "True" therefore
// marks a show that loads and "False" one that does not.
TEST(AdsManagerBanners, RectangleShowWritesItsFlagFirst) {
    AdsWorld w;
    AdsManager& m = w.manager();
    m.Req_RectangleAD_BottomRight();
    m.Show_RectangleAD_BottomRight();
    EXPECT_TRUE(AdsWorld::info("True"));
    // Had the flag been lowered before the line was written, this first show would have logged
    // "False".
    EXPECT_FALSE(AdsWorld::info("False"));
    EXPECT_EQ(m.rectBannerViewBottomRight->loadsAsked(), 1);
    m.Show_RectangleAD_BottomRight();
    EXPECT_TRUE(AdsWorld::info("False"));
    EXPECT_EQ(m.rectBannerViewBottomRight->loadsAsked(), 1);
    // Hidden by a request, displayed again by the next show: the game's usual round.
    m.Req_RectangleAD_BottomRight();
    m.Show_RectangleAD_BottomRight();
    // The first and third shows found the flag up; the request between them had raised it again.
    EXPECT_EQ(AdsWorld::count("True"), 2u);
    w.seconds(0.6);
    EXPECT_TRUE(onScreen(w, m.rectBannerViewBottomRight));
}

// With no view to load, the show must leave the flag up, because lowering it would record a load
// that never took place.
TEST(AdsManagerBanners, ShowWithoutAnyRequestLeavesThePlacementUsable) {
    AdsWorld w;
    AdsManager& m = w.manager();
    m.Show_BannerAD_TopCenter(); // no view yet: nothing to load
    EXPECT_TRUE(m.bannerStatusTopCenter);
    m.Req_BannerAD_TopCenter();
    ASSERT_NE(m.bannerViewTopCenter, nullptr);
    m.Show_BannerAD_TopCenter();
    w.seconds(0.6);
    EXPECT_TRUE(onScreen(w, m.bannerViewTopCenter));
}

// The adaptive banner picks its edge from smartBannerPosition when a request builds the view: true
// is the top, false the bottom. Changing the setting does not move a view that already exists.
TEST(AdsManagerBanners, AdaptiveBannerFollowsThePositionSettingAtEachRequest) {
    AdsWorld w;
    AdsManager& m = w.manager();
    m.Req_Smart_BannerAd();
    EXPECT_TRUE(AdsWorld::info("banner request pass in SmartBanner()"));
    ASSERT_NE(m.bannerViewSmart, nullptr);
    EXPECT_EQ(m.bannerViewSmart->position(), AdPosition::Top);
    EXPECT_EQ(m.bannerViewSmart->size().type, AdSize::Type::AnchoredAdaptive);
    EXPECT_EQ(m.bannerViewSmart->size().width, AdSize::FullWidth);
    m.smartBannerPosition = false;
    EXPECT_EQ(m.bannerViewSmart->position(), AdPosition::Top); // read at the next request
    m.Req_Smart_BannerAd();
    EXPECT_EQ(m.bannerViewSmart->position(), AdPosition::Bottom);
    m.Show_Smart_BannerAd();
    EXPECT_TRUE(AdsWorld::info("show  banner ad request"));
    w.seconds(0.6);
    ASSERT_TRUE(onScreen(w, m.bannerViewSmart));
    const ScreenBox box = w.net().placement(*m.bannerViewSmart);
    // Full width, and 108 px high, which is 60 dp at 1.8 px per dp. At the bottom edge that puts y
    // at 720 - 108 = 612.
    EXPECT_EQ(box.pos, glm::vec2(0, 612));
    EXPECT_EQ(box.size, glm::vec2(1280, 108));
    // Its loaded and impression events are not listened to.
    EXPECT_FALSE(AdsWorld::infoStarting("Banner view loaded an ad"));
    m.Show_Smart_BannerAd();
    // The line is written just when a load is asked for, so the repeated show, with the flag down,
    // adds none.
    EXPECT_EQ(AdsWorld::count("show  banner ad request"), 1u);
    m.Destroy_Smart_BannerAd();
    EXPECT_TRUE(m.bannerStatusSmart);
    EXPECT_TRUE(w.net().bannersOnScreen().empty());
}

// Unlike the fixed placements, the adaptive banner requests again from within its failure
// handling, so the failed view is replaced without any call from the game. The new view is not
// loaded by itself, which keeps a lasting lack of ads from turning into an endless loop of loads.
TEST(AdsManagerBanners, AdaptiveBannerFailureReplacesTheViewBeforeItsErrorLine) {
    AdsWorld w("fill=0,latency=0.5");
    AdsManager& m = w.manager();
    m.Req_Smart_BannerAd();
    // This copy keeps the failed view alive after the manager has let go of it, so the two can be
    // compared and the old one checked.
    auto failed = m.bannerViewSmart;
    m.Show_Smart_BannerAd();
    w.seconds(0.6);
    ASSERT_NE(m.bannerViewSmart, failed);
    EXPECT_TRUE(failed->destroyed());
    EXPECT_TRUE(m.bannerStatusSmart);
    EXPECT_EQ(m.bannerViewSmart->loadsAsked(), 0); // fresh, not loaded again
    // Matched by prefix, since the details of the error follow on the same line.
    const long error = AdsWorld::indexOf(LogLevel::Error, "Banner view failed to load an ad with error : {", false);
    ASSERT_GE(error, 0);
    // indexOf finds the first match, which would be the test's own request. Letting later matches
    // overwrite the number leaves the one made by the failure handling.
    long secondRequest = -1;
    for (auto& l : Debug::lines())
        if (l.text == "banner request pass in SmartBanner()") secondRequest = long(l.index);
    // The order in the log shows that the replacement was requested before the error was written.
    EXPECT_LT(secondRequest, error);
    EXPECT_EQ(AdsWorld::count("banner request pass in SmartBanner()"), 2u);
    // The next show loads the new view; with ads available it displays.
    w.net().settings.fill = 1;
    m.Show_Smart_BannerAd();
    // The replacement came with its flag up, so this show loads it with no further request.
    EXPECT_EQ(AdsWorld::count("show  banner ad request"), 2u);
    w.seconds(0.6);
    EXPECT_TRUE(onScreen(w, m.bannerViewSmart));
}
