// The manager's three full-screen formats through the simulated network: request, show,
// not ready, close, failure to load and to open, overlapping loads, and rewards that change
// nothing stored.
#include "ads/AdsFixture.hpp"
#include "platform/PrefStore.hpp"

#include <gtest/gtest.h>

#include <regex>

using namespace platform;
using ads_testing::AdsWorld;
using game::AdsManager;

namespace {

// What differs between the formats: the methods to call, how to read the held ad, and the log
// texts to expect. The tests loop over these rows and build a new world for each.
struct Format {
    const char* name;
    void (AdsManager::*request)();
    void (AdsManager::*show)();
    // Gives the held ad as its common base, so that formats kept in different fields can be
    // checked alike. The pointer owns nothing and is null while no ad is held. Lambdas without
    // captures convert to this type.
    const FullScreenAd* (*held)(const AdsManager&);
    const char* subject;      // of the event lines
    const char* loadLine;     // before every load; nullptr: none
    const char* loaded;
    const char* loadFailed;
    const char* notReady;
    const char* rewardLine;   // nullptr: no reward
    // True where closing the ad, or failing to open it, makes the manager request another.
    bool reloadsAfterUse;
};

// The texts are compared character for character with the log, including their mixed capitals and
// spellings, so a row and the manager's line have to change together.
const Format formats[] = {
    {"interstitial", &AdsManager::RequestInterstitial, &AdsManager::ShowInterstitialAD,
     [](const AdsManager& m) -> const FullScreenAd* { return m.interstitialAd.get(); }, "Interstitial ad", nullptr,
     "Interstitial ad loaded with response : ", "interstitial ad failed to load an ad with error : ",
     "Interstitial ad is not ready yet.", nullptr, false},
    {"rewarded", &AdsManager::RequestRewardBasedVideo, &AdsManager::ShowVideoRewardAD,
     [](const AdsManager& m) -> const FullScreenAd* { return m.rewardedAd.get(); }, "Rewarded ad",
     "Loading the rewarded ad.", "Rewarded ad loaded with response : ", "Rewarded ad failed to load an ad with error : ",
     "Rewarded ad is not ready yet.", "Rewarded ad granted a reward: 10", true},
    {"rewarded interstitial", &AdsManager::RequestRewardedInterstitialAd, &AdsManager::ShowRewardedInterstitialAd,
     [](const AdsManager& m) -> const FullScreenAd* { return m.rewardedInterstitialAd.get(); },
     "Rewarded interstitial ad", "Loading the rewarded interstitial ad.",
     "Rewarded interstitial ad loaded with response : ", "rewarded interstitial ad failed to load an ad with error : ",
     "Rewarded interstitial ad is not ready yet.", "Rewarded interstitial granded a reward: 10", true},
};

// The rest has to bring its own leading space, as in " was clicked.", because none is added here.
std::string line(const Format& f, const char* rest) { return std::string(f.subject) + rest; }

} // namespace

// One full life of each format: asked for, shown too early, loaded, shown, clicked and closed. The
// log's running numbers prove the order of the events, and the network's load count proves which
// formats ask again.
TEST(AdsManagerFullScreen, RequestShowAndCloseEachFormat) {
    for (const Format& f : formats) {
        AdsWorld w("fill=1,latency=0.5,duration=3,autoclose=1");
        AdsManager& m = w.manager();
        const std::size_t before = AdsWorld::lineCount();
        (m.*f.request)();
        // Nothing held yet: the request writes only the format's load line.
        EXPECT_EQ(AdsWorld::lineCount(), before + (f.loadLine ? 1 : 0)) << f.name;
        if (f.loadLine) {
            EXPECT_TRUE(AdsWorld::info(f.loadLine)) << f.name;
        }
        (m.*f.show)();
        // No time has passed since the request and the answer takes 0.5 s, so this show finds
        // nothing held.
        EXPECT_TRUE(AdsWorld::info(f.notReady)) << f.name; // still loading
        w.seconds(0.6);
        const FullScreenAd* ad = f.held(m);
        ASSERT_NE(ad, nullptr) << f.name;
        EXPECT_TRUE(AdsWorld::info(f.loaded + ad->getResponseInfo()->toString())) << f.name;

        (m.*f.show)();
        // Of the three rows, the interstitial is the one without a reward line, so this picks it
        // out.
        if (!f.rewardLine) {
            EXPECT_TRUE(AdsWorld::info("Showing interstitial ad.")) << f.name;
        }
        w.frame();
        // The engine is suspended while the ad covers the game, and resumes when it closes.
        EXPECT_TRUE(w.engine.suspended()) << f.name;
        EXPECT_TRUE(AdsWorld::info(line(f, " full screen content opened."))) << f.name;
        EXPECT_TRUE(AdsWorld::info(line(f, " recorded an impression."))) << f.name;
        bool paid = false; // "<subject> paid <micros> <currency>."
        // The amount has to be a whole number above zero, with no leading zero. regex_match must
        // cover the entire line, and the escaped dot stands for the literal full stop at its end.
        const std::regex paidLine(std::string(f.subject) + " paid [1-9][0-9]* USD\\.");
        for (auto& l : Debug::lines()) paid |= std::regex_match(l.text, paidLine);
        EXPECT_TRUE(paid) << f.name;
        w.tap(300, 400); // on the creative, away from the close button
        EXPECT_TRUE(AdsWorld::info(line(f, " was clicked."))) << f.name;
        // Counted while the ad is open, so the difference later is what the close alone set off.
        const int loadsBeforeClose = w.net().loadsSeen();
        // Slightly more than the 3 s duration, so the ad has ended but a reload, which needs
        // another 0.5 s, has not been waited out.
        w.seconds(3.1); // the countdown ends and the ad closes itself
        EXPECT_FALSE(w.engine.suspended()) << f.name;
        const long closed = AdsWorld::indexOf(LogLevel::Info, line(f, " full screen content closed."));
        ASSERT_GE(closed, 0) << f.name;
        if (f.rewardLine) {
            const long reward = AdsWorld::indexOf(LogLevel::Info, f.rewardLine);
            EXPECT_GE(reward, 0) << f.name;
            EXPECT_LT(reward, closed) << f.name; // earned at the end of the countdown, before the close
            // Used: a new one is asked for at once.
            EXPECT_EQ(w.net().loadsSeen(), loadsBeforeClose + 1) << f.name;
            // The first request wrote the same line, so the loop keeps the last match instead of
            // the first.
            long reload = -1;
            for (auto& l : Debug::lines())
                if (l.text == f.loadLine) reload = long(l.index);
            // Consecutive numbers: the close handler starts the new load with no other line in
            // between.
            EXPECT_EQ(reload, closed + 1) << f.name;
        } else {
            EXPECT_EQ(w.net().loadsSeen(), loadsBeforeClose) << f.name; // closing an interstitial loads nothing
            EXPECT_EQ(m.interstitialAd.get(), ad) << f.name;              // and it stays held
            (m.*f.show)(); // the network shows an ad once
            // One from the show during loading, one from this show of an ad already used.
            EXPECT_EQ(AdsWorld::count(f.notReady), 2u) << f.name;
        }
    }
}

// With fill 0 each load ends in an error line and no ad is held, so a later show just reports that
// it is not ready and the game keeps running.
TEST(AdsManagerFullScreen, FailedLoadsAreErrorLinesAndLeaveNothingHeld) {
    for (const Format& f : formats) {
        AdsWorld w("fill=0,latency=0.5");
        AdsManager& m = w.manager();
        (m.*f.request)();
        w.seconds(0.6);
        EXPECT_EQ(f.held(m), nullptr) << f.name;
        EXPECT_TRUE(AdsWorld::errorStarting(std::string(f.loadFailed) + "{ \"Code\": 3, \"Message\": \"No fill.\""))
            << f.name;
        const int loads = w.net().loadsSeen();
        // Four times the latency, time enough for a delayed retry to show up in the count.
        w.seconds(2);
        EXPECT_EQ(w.net().loadsSeen(), loads) << f.name; // no retry
        (m.*f.show)();
        EXPECT_TRUE(AdsWorld::info(f.notReady)) << f.name;
        EXPECT_FALSE(w.engine.suspended()) << f.name;
    }
}

// Here the load succeeds and the opening fails. The rewarded formats treat that as used up and
// request again, while the interstitial keeps the ad it has.
TEST(AdsManagerFullScreen, FailureToOpenIsAnErrorLineAndOnlyTheRewardedFormatsAskAgain) {
    for (const Format& f : formats) {
        AdsWorld w("fill=1,latency=0.5,fail-open=1");
        AdsManager& m = w.manager();
        (m.*f.request)();
        w.seconds(0.6);
        const FullScreenAd* ad = f.held(m);
        ASSERT_NE(ad, nullptr) << f.name;
        const int loads = w.net().loadsSeen();
        (m.*f.show)();
        w.frame();
        // An ad that did not open must not leave the game suspended.
        EXPECT_FALSE(w.engine.suspended()) << f.name;
        EXPECT_TRUE(AdsWorld::errorStarting(line(f, " failed to open full screen content with error : { \"Code\": 0")))
            << f.name;
        EXPECT_FALSE(AdsWorld::infoStarting(line(f, " full screen content opened"))) << f.name;
        if (f.reloadsAfterUse) {
            EXPECT_EQ(w.net().loadsSeen(), loads + 1) << f.name;
            // The new request lets go of the old ad at once and its answer takes 0.5 s, so after
            // one frame nothing is held.
            EXPECT_EQ(f.held(m), nullptr) << f.name; // the failed ad went with the new request
        } else {
            EXPECT_EQ(w.net().loadsSeen(), loads) << f.name;
            EXPECT_EQ(f.held(m), ad) << f.name; // held until the next request
        }
    }
}

// A request gives up the held ad before its replacement has arrived, which leaves a gap of one
// latency in which a show finds nothing.
TEST(AdsManagerFullScreen, ARequestWhileHeldDestroysTheOldAdAndIsNotReadyUntilTheNewLoads) {
    AdsWorld w;
    AdsManager& m = w.manager();
    m.RequestInterstitial();
    w.seconds(0.6);
    // A shared copy, so the old ad can still be asked whether it was destroyed after the manager
    // has dropped it.
    auto old = m.interstitialAd;
    ASSERT_NE(old, nullptr);
    EXPECT_FALSE(AdsWorld::info("Destroying old interstitial ad"));
    m.RequestInterstitial();
    EXPECT_TRUE(AdsWorld::info("Destroying old interstitial ad"));
    EXPECT_TRUE(old->destroyed());
    EXPECT_EQ(m.interstitialAd, nullptr);
    m.ShowInterstitialAD();
    EXPECT_TRUE(AdsWorld::info("Interstitial ad is not ready yet."));
    w.seconds(0.6);
    ASSERT_NE(m.interstitialAd, nullptr);
    m.ShowInterstitialAD();
    EXPECT_TRUE(AdsWorld::info("Showing interstitial ad."));
    m.DestroyInterstitialAd();
    EXPECT_EQ(m.interstitialAd, nullptr);
    m.DestroyInterstitialAd(); // nothing held: nothing happens
}

// A second request does not cancel a load still under way. Both answers arrive, and the later one
// replaces the ad held from the earlier one, even though it was asked for first.
TEST(AdsManagerFullScreen, OverlappingLoadsHoldTheOneThatCompletesLast) {
    for (const Format& f : formats) {
        AdsWorld w("latency=1.0");
        AdsManager& m = w.manager();
        (m.*f.request)();          // answers after 1.0 s
        // Applies to loads asked for from here on; the first keeps its 1.0 s.
        w.net().settings.latency = 0.2;
        (m.*f.request)();          // answers after 0.2 s: first
        EXPECT_FALSE(AdsWorld::info("Destroying old interstitial ad")) << f.name;
        // At 0.3 s the second request has answered and the first has not.
        w.seconds(0.3);
        const FullScreenAd* early = f.held(m);
        ASSERT_NE(early, nullptr) << f.name;
        // Now 1.1 s in, past the 1.0 s of the first request, whose ad takes over.
        w.seconds(0.8);
        const FullScreenAd* late = f.held(m);
        ASSERT_NE(late, nullptr) << f.name;
        EXPECT_NE(late, early) << f.name;
        // The held ad is the one whose load line came last.
        std::string lastLoaded;
        for (auto& l : Debug::lines())
            if (l.text.rfind(f.loaded, 0) == 0) lastLoaded = l.text;
        EXPECT_EQ(lastLoaded, f.loaded + late->getResponseInfo()->toString()) << f.name;
    }
}

// Earning a reward ends in a log line: the stored preferences, compared as a whole, stay as they
// were.
TEST(AdsManagerFullScreen, EarningARewardChangesNoStoredValue) {
    for (const Format& f : formats) {
        if (!f.rewardLine) continue;
        AdsWorld w("latency=0.1,duration=1,autoclose=1");
        AdsManager& m = w.manager();
        // Known values are stored first, so that a change to the coins or the car would stand out.
        PrefStore::writeInt("TOTALCOINS", 75);
        PrefStore::writeString("PlayerCar", "Truck2");
        const auto stored = PrefStore::values();
        (m.*f.request)();
        w.seconds(0.2);
        (m.*f.show)();
        w.seconds(1.5);
        // Asserted before the comparison, which would prove nothing if no reward had been earned.
        ASSERT_TRUE(AdsWorld::info(f.rewardLine)) << f.name;
        EXPECT_EQ(PrefStore::values(), stored) << f.name;
    }
}

// With autoclose off the ad waits for its button. Closing it 1 s into a 5 s countdown gives no
// reward, yet still counts as use.
TEST(AdsManagerFullScreen, ClosingEarlyByTheCloseButtonEarnsNothing) {
    AdsWorld w("latency=0.1,duration=5,autoclose=0");
    AdsManager& m = w.manager();
    m.RequestRewardBasedVideo();
    w.seconds(0.2);
    m.ShowVideoRewardAD();
    w.seconds(1);
    const ScreenBox x = w.net().closeButton();
    // The centre of the button, from its corner and half its size.
    w.tap(x.pos.x + x.size.x / 2, x.pos.y + x.size.y / 2);
    EXPECT_FALSE(w.engine.suspended());
    EXPECT_TRUE(AdsWorld::info("Rewarded ad full screen content closed."));
    EXPECT_FALSE(AdsWorld::infoStarting("Rewarded ad granted a reward"));
    // The test's own request and the one the close set off, so an early close reloads just as a
    // full view does.
    EXPECT_EQ(AdsWorld::count("Loading the rewarded ad."), 2u);
}
