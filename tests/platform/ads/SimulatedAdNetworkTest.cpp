// The simulated ad network behind AdSdk: settings, delivery on the frame loop, creative sizes
// and places, full-screen ads covering and suspending the game, and taps on the creatives.
#include "ads/AdsFixture.hpp"
#include "platform/DrawList.hpp"
#include "platform/Random.hpp"
#include "platform/ScriptHooks.hpp"
#include "platform/Ui.hpp"
#include "support/Binary.hpp"

#include <gtest/gtest.h>

using namespace platform;
using ads_testing::AdsWorld;

namespace {

// Its count stands for the game's own progress: if it does not move while frames run, components
// are not being updated.
struct Counter : Component {
    int updates = 0;
    void update() override { ++updates; }
};

// Writes each callback of a full-screen ad into one list, so a test can compare the order of
// events and not just their number.
struct Events {
    std::vector<std::string> seen;
    // The handlers capture this, so the Events object must stay in place and outlive any frame in
    // which the ad may still call them. Existing handlers on the ad are replaced.
    void attach(FullScreenAd& ad) {
        ad.onAdFullScreenContentOpened = [this] { seen.push_back("opened"); };
        ad.onAdImpressionRecorded = [this] { seen.push_back("impression"); };
        // The text holds the currency and whether the value is positive, but not the amount, so
        // the expected lists do not depend on what an ad pays.
        ad.onAdPaid = [this](const AdValue& v) { seen.push_back("paid " + v.currencyCode + (v.value > 0 ? " >0" : " 0")); };
        ad.onAdClicked = [this] { seen.push_back("clicked"); };
        ad.onAdFullScreenContentClosed = [this] { seen.push_back("closed"); };
        ad.onAdFullScreenContentFailed = [this](const AdError& e) { seen.push_back("failed: " + e.message()); };
    }
};

// Requests an ad, then runs 0.6 seconds of frames so that the callback can fill the local pointer.
// The callback holds a reference to that local, so it must arrive within this time; every caller
// sets latency=0. A failed load returns null.
std::shared_ptr<RewardedAd> loadRewarded(AdsWorld& w) {
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::load("unit", AdRequest::Builder().build(), [&](std::shared_ptr<RewardedAd> a, auto) { ad = a; });
    w.seconds(0.6);
    return ad;
}

} // namespace

TEST(AdSettings, AcceptsEveryKeyInRangeAndDefaultsAutocloseByMode) {
    AdNetworkSettings s;
    std::string error;
    // An explicit autoclose=0 wins over the mode argument, which is true here and would otherwise
    // turn it on.
    ASSERT_TRUE(parseAdSettings("fill=0.25,latency=2,fail-open=1,duration=0.5,autoclose=0", true, s, error)) << error;
    EXPECT_DOUBLE_EQ(s.fill, 0.25);
    EXPECT_DOUBLE_EQ(s.latency, 2);
    EXPECT_DOUBLE_EQ(s.failOpen, 1);
    EXPECT_DOUBLE_EQ(s.duration, 0.5);
    EXPECT_FALSE(s.autoclose);
    ASSERT_TRUE(parseAdSettings("", true, s, error));
    EXPECT_TRUE(s.autoclose);
    EXPECT_DOUBLE_EQ(s.fill, 1.0);
    // The same settings object is reused, and autoclose was true after the call before. With the
    // mode argument false and no autoclose key it becomes false, so parsing sets the default
    // afresh and does not keep the old value.
    ASSERT_TRUE(parseAdSettings("latency=0", false, s, error));
    EXPECT_FALSE(s.autoclose);
    EXPECT_DOUBLE_EQ(s.latency, 0.0);
}

TEST(AdSettings, RejectsOutOfRangeUnknownAndMalformed) {
    // The list mixes values outside a key's range, an unknown key, missing parts and empty items
    // between commas. It also has spellings that C number parsing accepts, such as "nan",
    // "infinity", "+1", "0x1" and a leading space. Zero is refused for duration, though latency
    // allows it.
    for (const char* bad : {"fill=1.5", "fill=-0.1", "latency=-1", "fail-open=2", "duration=0", "duration=-3",
                            "autoclose=2", "autoclose=0.5", "speed=1", "fill", "=1", "fill=abc", "fill=nan",
                            "latency=inf", "fill=1,", "fill=1,,latency=0", "fill=1 ", "fill= 1", "fill=+1", "latency=0x1",
                            "latency=infinity"}) {
        AdNetworkSettings s;
        std::string error;
        EXPECT_FALSE(parseAdSettings(bad, true, s, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
        testing_support::TestWorld w;
        std::string installError;
        // Refusal must happen before anything is added to the engine, so that a failed install
        // leaves no network system behind. A new world for each string keeps the cases apart.
        EXPECT_FALSE(installAds(w.engine, bad, true, installError)) << bad;
        EXPECT_EQ(w.engine.system<SimulatedAdNetwork>(), nullptr) << bad;
    }
}

TEST(SimulatedAdNetwork, HandlersRunFromTheFrameLoopNeverInsideTheCall) {
    // With no latency there is nothing to wait for, so this is the case in which a callback could
    // most easily run inside the call itself.
    AdsWorld w("latency=0");
    int initialised = 0, loaded = 0;
    AdSdk::initialize([&](const InitializationStatus& s) {
        EXPECT_TRUE(s.ready);
        ++initialised;
    });
    RewardedAd::load("unit", AdRequest::Builder().build(), [&](auto ad, auto error) {
        EXPECT_TRUE(ad);
        EXPECT_FALSE(error);
        ++loaded;
    });
    // Both counts must still be zero here: callers may finish setting up their own state after the
    // call and before the next frame.
    EXPECT_EQ(initialised, 0);
    EXPECT_EQ(loaded, 0);
    w.frame();
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(loaded, 1);
    // More frames must not deliver the initialisation again.
    w.frames(5);
    EXPECT_EQ(initialised, 1);
}

TEST(SimulatedAdNetwork, LatencyCountsUnscaledTimeEvenWithTheGameFrozen) {
    AdsWorld w("latency=1");
    w.engine.timeScale = 0; // a paused level
    auto view = BannerView::create("unit", AdSize::banner(), AdPosition::Top);
    int loaded = 0;
    view->onBannerAdLoaded = [&] { ++loaded; };
    view->loadAd(AdRequest::Builder().build());
    // 0.9 seconds is short of the latency of 1 and the further 0.2 brings the total to 1.1. The
    // 0.1 on either side keeps frame rounding from deciding the result.
    w.seconds(0.9);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(view->showingAd());
    w.seconds(0.2);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(view->showingAd());
}

TEST(SimulatedAdNetwork, NoFillFailsTheLoadAndShowsNothing) {
    AdsWorld w("fill=0,latency=0");
    // Both ways of reporting are covered: a banner tells of failure through its own handler, while
    // a full-screen ad hands its load callback a null ad and an error.
    auto view = BannerView::create("unit", AdSize::banner(), AdPosition::Top);
    std::string message;
    view->onBannerAdLoadFailed = [&](const LoadAdError& e) { message = e.message(); };
    view->loadAd(AdRequest::Builder().build());
    w.frame();
    EXPECT_EQ(message, "No fill.");
    EXPECT_TRUE(w.net().bannersOnScreen().empty());
    std::shared_ptr<const LoadAdError> error;
    bool called = false;
    InterstitialAd::load("unit", AdRequest::Builder().build(), [&](auto ad, auto e) {
        called = true;
        EXPECT_FALSE(ad);
        error = e;
    });
    w.frame();
    ASSERT_TRUE(called);
    // The error is shared, so it can be read after the callback has returned.
    ASSERT_TRUE(error);
    EXPECT_NE(error->toString().find("No fill."), std::string::npos);
}

TEST(SimulatedAdNetwork, CreativesTakeTheirTrueSizesAndPlaces) {
    // The screen size goes in; the top left corner and size of the creative in pixels are expected
    // back. A 320x50 dp banner at 1.8 pixels per dp is 576x90, and centred on 1280 it starts at
    // (1280 - 576) / 2 = 352.
    struct Case {
        int w, h;
        AdSize size;
        AdPosition position;
        glm::vec2 pos, px;
    };
    // This size takes the full screen width, and its height depends on the screen. In the portrait
    // case 63 dp * 1.8 is 113.4, which becomes 113 whole pixels.
    const AdSize adaptive = AdSize::currentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    // 1280x720 is 400 dp tall (1.8 px per dp); 640x360 is 0.9 px per dp.
    const Case cases[] = {
        {1280, 720, AdSize::banner(), AdPosition::Top, {352, 0}, {576, 90}},
        {1280, 720, AdSize::banner(), AdPosition::Bottom, {352, 630}, {576, 90}},
        {1280, 720, AdSize::banner(), AdPosition::TopLeft, {0, 0}, {576, 90}},
        {1280, 720, AdSize::banner(), AdPosition::TopRight, {704, 0}, {576, 90}},
        {1280, 720, AdSize::banner(), AdPosition::BottomLeft, {0, 630}, {576, 90}},
        {1280, 720, AdSize::mediumRectangle(), AdPosition::BottomRight, {740, 270}, {540, 450}},
        {1280, 720, AdSize::mediumRectangle(), AdPosition::BottomLeft, {0, 270}, {540, 450}},
        {1280, 720, adaptive, AdPosition::Top, {0, 0}, {1280, 108}},     // 60 dp: 15% of 400 dp
        {1280, 720, adaptive, AdPosition::Bottom, {0, 612}, {1280, 108}},
        {640, 360, AdSize::banner(), AdPosition::Top, {176, 0}, {288, 45}},
        {640, 360, AdSize::mediumRectangle(), AdPosition::BottomRight, {370, 135}, {270, 225}},
        {720, 1280, adaptive, AdPosition::Top, {0, 0}, {720, 113}},     // portrait: 400 dp wide, 63 dp
    };
    for (const Case& c : cases) {
        AdsWorld w("latency=0");
        // The screen size is set before the load, so that the creative is sized and placed for the
        // case at hand and not for the default screen.
        w.engine.screenWidth = c.w;
        w.engine.screenHeight = c.h;
        auto view = BannerView::create("unit", c.size, c.position);
        view->loadAd(AdRequest::Builder().build());
        w.frame();
        // The assertion stops the case here if no banner is up, before its placement is asked for.
        ASSERT_EQ(w.net().bannersOnScreen().size(), 1u);
        const ScreenBox box = w.net().placement(*view);
        EXPECT_EQ(box.pos, c.pos) << c.w << "x" << c.h << " position " << int(c.position);
        EXPECT_EQ(box.size, c.px) << c.w << "x" << c.h << " position " << int(c.position);
        // The creative fills exactly that box and says what it is.
        DrawList out;
        w.net().overlay(out);
        ASSERT_FALSE(out.cmds.empty());
        // The first command has to be the background, since its corners are compared with the
        // whole box. The label may come anywhere later in the list but must lie inside the box.
        EXPECT_EQ(out.cmds.front().min(), c.pos);
        EXPECT_EQ(out.cmds.front().max(), c.pos + c.px);
        bool labelled = false;
        for (auto& cmd : out.cmds)
            labelled |= cmd.kind == DrawKind::Text && cmd.text == "Test Ad" && cmd.min().x >= c.pos.x &&
                        cmd.min().y >= c.pos.y && cmd.max().x <= c.pos.x + c.px.x && cmd.max().y <= c.pos.y + c.px.y;
        EXPECT_TRUE(labelled);
    }
}

TEST(SimulatedAdNetwork, DestroyedViewLeavesTheScreenAndGetsNoMoreEvents) {
    AdsWorld w("latency=0");
    auto view = BannerView::create("unit", AdSize::banner(), AdPosition::Top);
    int events = 0;
    view->onBannerAdLoaded = [&] { ++events; };
    view->onAdImpressionRecorded = [&] { ++events; };
    view->onAdPaid = [&](const AdValue&) { ++events; };
    view->loadAd(AdRequest::Builder().build());
    w.frame(); // loaded; impression and paid are due next
    EXPECT_EQ(events, 1);
    // Two events are still queued for this view. Destroying it must drop them, which is why the
    // count stays at one over the next frames.
    view->destroy();
    w.frames(3);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(w.net().bannersOnScreen().empty());
    view->loadAd(AdRequest::Builder().build()); // a destroyed view stays gone
    w.frames(2);
    EXPECT_TRUE(w.net().bannersOnScreen().empty());
}

TEST(SimulatedAdNetwork, FullScreenAdSuspendsTheGameCountsDownRewardsAndClosesItself) {
    AdsWorld w("latency=0,duration=2,autoclose=1");
    auto* counter = w.make("counter")->addComponent<Counter>();
    auto ad = loadRewarded(w);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->canShowAd());
    Events events;
    events.attach(*ad);
    bool rewarded = false;
    // The reward callback writes into the same list as the other handlers, so its place just
    // before "closed" can be checked too.
    ad->show([&](const Reward& r) {
        EXPECT_GT(r.amount, 0);
        events.seen.push_back("reward");
        rewarded = true;
    });
    // The ad is used up as soon as show() is called, although it does not open until the next
    // frame. A second show() in between therefore finds it unavailable.
    EXPECT_FALSE(ad->canShowAd());
    EXPECT_TRUE(events.seen.empty()); // nothing inside the call
    w.frame();
    EXPECT_TRUE(w.engine.suspended());
    EXPECT_EQ(w.net().fullScreenAdOnScreen(), ad.get());
    // The snapshots are taken after the frame that suspended the engine, so any later change would
    // mean the game ran behind the ad.
    const int before = counter->updates;
    const double gameTime = w.engine.time();
    // 1.5 seconds is short of the 2 second duration; the 0.6 below passes it at 2.1. The countdown
    // has to run on its own time, because the engine's time stands still.
    w.seconds(1.5);
    EXPECT_EQ(counter->updates, before);
    EXPECT_EQ(w.engine.time(), gameTime);
    EXPECT_FALSE(rewarded);
    w.seconds(0.6);
    EXPECT_TRUE(rewarded);
    EXPECT_FALSE(w.engine.suspended());
    EXPECT_EQ(w.net().fullScreenAdOnScreen(), nullptr);
    // Updates must start again once the ad is gone, which shows that closing it resumes the engine
    // without help from the test.
    w.frames(2);
    EXPECT_GT(counter->updates, before);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"opened", "impression", "paid USD >0", "reward", "closed"}));
}

TEST(SimulatedAdNetwork, CloseButtonTapEndsTheAdEarlyWithoutRewardAndNeverReachesTheUi) {
    // Five seconds is longer than the test runs and autoclose is off, so neither the countdown nor
    // a reward can end the ad before the tap does.
    AdsWorld w("latency=0,duration=5,autoclose=0");
    // A UI button right under the close button.
    auto* canvasObject = w.make("Canvas");
    canvasObject->addComponent<Canvas>();
    canvasObject->addComponent<RectTransform>()->fill();
    auto* buttonObject = w.make("Under", canvasObject);
    // Anchors from {0, 0} to {1, 1} stretch the button over the whole canvas, so it lies under the
    // close button wherever that is drawn.
    buttonObject->addComponent<RectTransform>()->anchor({0, 0}, {1, 1});
    buttonObject->addComponent<Image>();
    int uiClicks = 0;
    buttonObject->addComponent<Button>()->bind([&] { ++uiClicks; }, "Under");
    w.frame();

    auto ad = loadRewarded(w);
    ASSERT_TRUE(ad);
    Events events;
    events.attach(*ad);
    bool rewarded = false;
    ad->show([&](const Reward&) { rewarded = true; });
    w.frame();
    // The place of the close button is read after the frame that opens the ad.
    const ScreenBox x = w.net().closeButton();
    w.tap(640, 360); // on the creative: a click, once
    w.tap(600, 400);
    // Two taps on the creative have not closed the ad; the close button is what ends it.
    EXPECT_TRUE(w.engine.suspended());
    w.tap(x.pos.x + x.size.x / 2, x.pos.y + x.size.y / 2);
    w.frames(2);
    EXPECT_FALSE(w.engine.suspended());
    EXPECT_FALSE(rewarded);
    EXPECT_EQ(uiClicks, 0);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"opened", "impression", "paid USD >0", "clicked", "closed"}));
    w.tap(640, 360); // with the ad gone the UI gets its taps again
    EXPECT_EQ(uiClicks, 1);
}

TEST(SimulatedAdNetwork, WithoutAutocloseTheAdStaysAfterItsRewardUntilClosed) {
    AdsWorld w("latency=0,duration=1,autoclose=0");
    auto ad = loadRewarded(w);
    bool rewarded = false;
    ad->show([&](const Reward&) { rewarded = true; });
    // 1.5 seconds is past the duration of 1, so the reward is due, but with autoclose off the ad
    // and the suspension remain.
    w.seconds(1.5);
    EXPECT_TRUE(rewarded);
    EXPECT_TRUE(w.engine.suspended());
    const ScriptCommand* closeAd = ScriptHooks::find("close-ad");
    ASSERT_NE(closeAd, nullptr);
    EXPECT_EQ(closeAd->run({}), ""); // a tap on the close button, seen by the next frame
    w.frame();
    EXPECT_FALSE(w.engine.suspended());
    EXPECT_TRUE(w.engine.input().touches().empty()); // the finger lifted again
    EXPECT_FALSE(w.engine.input().getMouseButton(0));
    EXPECT_NE(closeAd->run({}), ""); // nothing left on screen
}

TEST(SimulatedAdNetwork, AFullScreenAdIsShownOnceAndFailuresToOpenLeaveTheGameRunning) {
    // With fail-open=1 every attempt to open an ad fails, although the load itself succeeds.
    AdsWorld w("latency=0,fail-open=1");
    auto ad = loadRewarded(w);
    Events events;
    events.attach(*ad);
    ad->show([](const Reward&) {});
    w.frame();
    EXPECT_FALSE(w.engine.suspended());
    // The failed first attempt has still used up the ad, so the second show() reports a different
    // error instead of trying to open again.
    ad->show([](const Reward&) {});
    w.frame();
    // The whole list is compared, so it also shows that a failed opening brings no "opened" or
    // "closed" event.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"failed: Internal error.", "failed: The ad has already been shown."}));
}

TEST(SimulatedAdNetwork, TapOnABannerIsAClickAndDoesNotPressTheButtonBelow) {
    AdsWorld w("latency=0");
    auto* canvasObject = w.make("Canvas");
    canvasObject->addComponent<Canvas>();
    canvasObject->addComponent<RectTransform>()->fill();
    auto* buttonObject = w.make("Under", canvasObject);
    buttonObject->addComponent<RectTransform>()->anchor({0, 0}, {1, 1});
    buttonObject->addComponent<Image>();
    int uiClicks = 0;
    buttonObject->addComponent<Button>()->bind([&] { ++uiClicks; }, "Under");
    auto view = BannerView::create("unit", AdSize::banner(), AdPosition::Top);
    int clicks = 0;
    view->onAdClicked = [&] { ++clicks; };
    view->loadAd(AdRequest::Builder().build());
    w.frames(2);
    // The banner covers x 352 to 928 and y 0 to 90, so this point is on it and also on the button,
    // which fills the canvas. The banner has to take the tap first.
    w.tap(640, 40);
    w.tap(640, 40);
    w.frame();
    EXPECT_EQ(clicks, 1); // one click is recorded per ad
    EXPECT_EQ(uiClicks, 0);
    w.tap(640, 400); // below the banner
    EXPECT_EQ(uiClicks, 1);
}

TEST(SimulatedAdNetwork, SameSeedSameAnswers) {
    auto run = [] {
        AdsWorld w("fill=0.5,latency=0");
        // Seeding after the world is built means that random numbers drawn while building it
        // cannot shift the answers.
        Random::seed(7);
        std::string answers;
        // Forty requests at a fill of one half give a string in which both results should occur.
        // The last two checks make sure the runs do not agree merely because every answer is the
        // same.
        for (int i = 0; i < 40; ++i)
            InterstitialAd::load("unit", AdRequest::Builder().build(), [&](auto ad, auto) { answers += ad ? '1' : '0'; });
        // One frame delivers all the answers. They must arrive before the function returns,
        // because the callbacks append to its local string.
        w.frame();
        return answers;
    };
    const std::string first = run();
    EXPECT_EQ(first, run());
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
}

TEST(AdsCommandLine, BadSettingsExitWithTwoAndNoFullScreenAdFailsCloseAd) {
    using namespace testing_support;
    TempDir dir;
    for (const char* bad : {"fill=2", "latency=-1", "fail-open=1.5", "duration=0", "autoclose=yes", "colour=red"}) {
        // The frame limit ends the game by itself should a bad setting be accepted, so the test
        // fails on the status instead of hanging.
        const auto r = runGame({"--headless", "--max-frames", "2", "--data-dir", dir.path(), "--ads", bad});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("--ads"), std::string::npos) << r.err;
    }
    // All five keys are passed with valid values, so a zero status shows that the command line
    // accepts the full form.
    const auto ok = runScript(dir, "frames 3\n", dir.path(), {"--ads", "fill=0.5,latency=0,fail-open=0,duration=2,autoclose=0"});
    EXPECT_EQ(ok.status, 0) << ok.err;
    const auto none = runScript(dir, "frames 3\nclose-ad\n", dir.path());
    // A script command that fails gives status 1, which keeps it apart from the 2 used for bad
    // arguments.
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no full-screen ad is on screen"), std::string::npos) << none.err;
}
