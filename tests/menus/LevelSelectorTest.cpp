/*
 * Follows the level map from its start to the loading of the game. The start settles the stored
 * UnlockedLevel, hides that many locks and the loading sign, and gets time running. Choosing an
 * open level stores it under "level", shows the sign, and schedules an interstitial at 1.5 seconds
 * and the load at 3 seconds of game time. Tests therefore write the store before build(), which
 * runs the start frame, and then move on by game time.
 */
#include "menus/LevelSelector.hpp"
#include "MenuTestHelpers.hpp"
#include "scenes/Scenes.hpp"

#include "platform/PrefStore.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using namespace game;

namespace {

struct LevelMap : ::testing::Test {
    testing_support::TestWorld w;
    std::vector<GameObject*> locks;
    GameObject* sign = nullptr;
    LevelSelector* map = nullptr;
    double startedAt = 0;

    void SetUp() override {
        w.engine.setBuildList(menu_tests::emptyScenes());
        createAdsManagerObject(w.engine);
    }

    // Write the stored values before calling this, since the start acts on them in the frame run
    // here. It may be called again in one test: the lock list is emptied first, so it holds only
    // the newest eight.
    void build() {
        locks.clear();
        for (int i = 0; i < 8; ++i) locks.push_back(w.make("Lock" + std::to_string(i + 1)));
        sign = w.make("LoadingSign");
        map = w.make("LevelSelector")->addComponent<LevelSelector>();
        for (auto* l : locks) map->Locks.push_back(l);
        map->LoadingSign = sign;
        w.frame();
        startedAt = w.engine.time();
    }

    // A lock that is switched off is an open level.
    int openLocks() const {
        int n = 0;
        for (auto* l : locks) n += l->activeSelf() ? 0 : 1;
        return n;
    }
};

TEST_F(LevelMap, LocksFollowTheStoredUnlockedLevel) {
    struct Case {
        std::optional<int> stored;
        int storedAfter;
        int open;          // locks hidden (always the first ones)
        int highestPlayable;
    };
    const Case cases[] = {
        {std::nullopt, 1, 1, 1}, // first visit
        {0, 1, 1, 1},
        {3, 3, 3, 3},
        {8, 8, 8, 8},
        {-2, -2, 0, 0},          // only 0 is replaced
        {12, 12, 8, 8},          // more than the scene holds: every lock opens
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stored ? std::to_string(*c.stored) : "absent"));
        PrefStore::deleteAll();
        if (c.stored) PrefStore::writeInt("UnlockedLevel", *c.stored);
        build();
        EXPECT_EQ(PrefStore::readInt("UnlockedLevel"), c.storedAfter);
        EXPECT_FALSE(PrefStore::dirty()) << "the start always flushes";
        EXPECT_EQ(openLocks(), c.open);
        for (int i = 0; i < c.open; ++i) EXPECT_FALSE(locks[std::size_t(i)]->activeSelf()) << i;
        EXPECT_FALSE(sign->activeSelf());
        for (int level = 1; level <= 8; ++level) {
            // Clearing the store makes the "level" key tell of this choice alone. It also wipes
            // UnlockedLevel, which is why that is written again. With 3 stored, levels 1 to 3
            // leave the key and 4 to 8 do not; with -2 none does.
            PrefStore::deleteAll();
            PrefStore::writeInt("UnlockedLevel", c.storedAfter);
            map->Goto_Level_X(level);
            EXPECT_EQ(PrefStore::contains("level"), level <= c.highestPlayable) << "level " << level;
        }
        // Leaves the scene between cases; otherwise the next build() would set up a second map and
        // more locks beside these.
        w.engine.loadSceneImmediately(3);
    }
}

TEST_F(LevelMap, ChoosingAnOpenLevelShowsTheSignAndLoadsTheGameAtThreeSeconds) {
    PrefStore::writeInt("UnlockedLevel", 2);
    build();
    std::vector<int> prepared;
    map->levelChosen = [&](int level) { prepared.push_back(level); };
    // Makes the store dirty, so the clean state checked below must come from a flush made by the
    // choice.
    PrefStore::writeInt("marker", 1);
    map->Goto_Level_X(3); // locked: nothing to prepare
    map->Goto_Level_X(2);
    EXPECT_EQ(prepared, std::vector<int>{2}) << "the scene starts preparing the chosen level";
    EXPECT_TRUE(sign->activeSelf());
    EXPECT_EQ(PrefStore::readInt("level"), 2);
    EXPECT_FALSE(PrefStore::dirty());
    EXPECT_TRUE(w.logged("Showing Interstitial at level Select button for play game"));
    const double chosenAt = w.engine.time();
    // Checks just before and then at the due time pin the delay to within 0.05 seconds.
    menu_tests::runUntilGameTime(w, chosenAt + 2.95);
    EXPECT_FALSE(w.logged("Loading after Delay..."));
    EXPECT_EQ(w.engine.activeSceneName(), "");
    menu_tests::runUntilGameTime(w, chosenAt + 3.0);
    EXPECT_TRUE(w.logged("Loading after Delay..."));
    EXPECT_EQ(w.engine.activeSceneName(), "game");
}

TEST_F(LevelMap, AdsAtStartAndTheInterstitialAtOneAndAHalfSeconds) {
    menu_tests::installTestAds(w.engine);
    w.frame();
    auto& m = menu_tests::ads();
    m.Req_RectangleAD_BottomRight(); // as the shop leaves it
    PrefStore::writeInt("UnlockedLevel", 1);
    build();
    EXPECT_TRUE(w.logged("Showing RectBanner and Loading Interstital at LevelSelection.."));
    ASSERT_NE(m.bannerViewTopCenter, nullptr);
    // The status flag is true while a requested banner waits to be shown and false once it is on
    // screen.
    EXPECT_FALSE(m.bannerStatusTopCenter) << "requested and shown";
    EXPECT_FALSE(m.rectBannerStatusBottomRight) << "the rectangle is shown";
    w.seconds(1.0);
    ASSERT_NE(m.interstitialAd, nullptr) << "requested at start";
    map->Goto_Level_X(1);
    const double chosenAt = w.engine.time();
    menu_tests::runUntilGameTime(w, chosenAt + 1.45);
    EXPECT_FALSE(w.logged("Showing interstitial ad."));
    menu_tests::runUntilGameTime(w, chosenAt + 1.5);
    EXPECT_TRUE(w.logged("Showing interstitial ad."));
    // The load is 1.5 seconds of game time away, so waiting 5 leaves up to 3.5 for the countdown.
    w.seconds(5.0); // the ad's countdown holds game time; the load follows 1.5 s later
    EXPECT_EQ(w.engine.activeSceneName(), "game");
}

TEST_F(LevelMap, LockedLevelDoesNothing) {
    PrefStore::writeInt("UnlockedLevel", 2);
    build();
    // Comparing the whole store catches a write to any key, not only to "level".
    const auto before = PrefStore::values();
    map->Goto_Level_X(3);
    EXPECT_EQ(PrefStore::values(), before);
    EXPECT_FALSE(sign->activeSelf());
    EXPECT_EQ(w.engine.pendingDeferredCalls(), 0u);
}

TEST_F(LevelMap, FrozenTimeOnEntryIsRaisedSoTheLoadRuns) {
    // The load's delay counts game time, so at scale 0 it would never fall due.
    w.engine.timeScale = 0.0f;
    PrefStore::writeInt("UnlockedLevel", 1);
    build();
    EXPECT_EQ(w.engine.timeScale, 1.0f);
    map->Goto_Level_X(1);
    w.seconds(3.1);
    EXPECT_EQ(w.engine.activeSceneName(), "game");
}

TEST_F(LevelMap, SecondChoiceDuringTheWaitWins) {
    PrefStore::writeInt("UnlockedLevel", 5);
    build();
    map->Goto_Level_X(2);
    w.seconds(1.0);
    map->Goto_Level_X(5);
    EXPECT_EQ(PrefStore::readInt("level"), 5);
    // 1.0 + 2.2 = 3.2 seconds after the first choice, but only 2.2 after the second. The first
    // load is thus not cancelled; it opens the game with the level stored last, so a second choice
    // does not restart the wait.
    w.seconds(2.2); // the first load is due now
    EXPECT_EQ(w.engine.activeSceneName(), "game");
    EXPECT_EQ(PrefStore::readInt("level"), 5);
}

TEST_F(LevelMap, BackReturnsToTheShop) {
    build();
    map->BackToMenu();
    // A few frames are enough here: going back has no three-second wait.
    w.frames(3);
    EXPECT_EQ(w.engine.activeSceneName(), "VehicleSelectScene");
}

} // namespace
