/*
 * Checks the rules that decide a level: clock, chances, pause, finish, failure, reward and
 * unlocking. Each test builds a LevelRig and runs a frame to start its components, then calls a
 * handler or sets a field and advances time to see what follows. Contacts, the finish zone and the
 * pause button act through delays, so checks often sit just before and just after one. The static
 * flags levelCompleted and isCrashed carry the outcome to a following pass, which opens the
 * matching dialog.
 */
#include "core/LevelRulesFixture.hpp"

#include "platform/Services.hpp"
#include "platform/VehiclePhysics.hpp"

namespace testing_support {
using namespace platform;
using game::GameGUI;

TEST(GameGUIRules, TimeLimitFollowsTheChosenLevel) {
    struct Case { int level; float limit; };
    // Levels 1 to 8 share limits in pairs; a number outside that range returns the second
    // argument, here 100.
    for (Case c : {Case{1, 160}, {2, 160}, {3, 250}, {4, 250}, {5, 360}, {6, 360}, {7, 480}, {8, 480},
                   {0, 100}, {9, 100}, {-3, 100}}) {
        EXPECT_EQ(GameGUI::timeLimitFor(c.level, 100), c.limit) << "level " << c.level;
    }
    LevelRig r(0);
    r.gui->TotalTime = 200;
    r.w.frame();
    // One frame of 1/60 s has been taken off, so 200 itself came through the start unchanged.
    EXPECT_NEAR(r.gui->TotalTime, 200 - 1.0 / 60, 1e-4) << "an unknown level keeps the configured limit";
}

TEST(GameGUIRules, FirstFrameOfLevelFourShowsFourTen) {
    LevelRig r(4);
    r.w.frame();
    // Level 4 allows 250 s. After one frame about 249.98 s are left, which is rounded up to 250
    // and shown as 4 minutes 10.
    EXPECT_EQ(r.timeText->text, "4 : 10");
    EXPECT_EQ(r.chancesText->text, "3");
    EXPECT_TRUE(VehiclePhysics::showMobileControllerChangerButtons);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(r.w.logged("Loading RectBanner and Interstitial here at GamePlay..."));
}

TEST(GameGUIRules, TimeTextTable) {
    LevelRig r(1);
    r.w.frame();
    struct Case { float left; const char* text; };
    // Seconds are rounded up, so 9.5 shows 10 and 0.01 shows 1. Below ten the text changes shape,
    // with a separate 0 before the digit: 125 s is "2: 0 5", but 75 s is "1 : 15".
    for (Case c : {Case{125, "2: 0 5"}, {75, "1 : 15"}, {9.5f, "0 : 10"}, {9.0f, "0: 0 9"}, {60, "1: 0 0"},
                   {0.01f, "0: 0 1"}}) {
        // The frame takes 1/60 s off before it writes the text, so that much is added to have
        // exactly c.left shown.
        r.gui->TotalTime = c.left + 1.0f / 60;
        r.w.frame();
        EXPECT_EQ(r.timeText->text, c.text) << c.left << " s left";
    }
    EXPECT_FALSE(GameGUI::isCrashed);
    // Less than one frame is left, so the next frame runs the clock out; the text stops at zero
    // and shows no negative time.
    r.gui->TotalTime = 0.005f;
    r.w.frame();
    EXPECT_TRUE(GameGUI::isCrashed) << "time out fails at once";
    EXPECT_EQ(r.timeText->text, "0: 0 0");
    EXPECT_TRUE(r.on(r.failed));
}

TEST(GameGUIRules, ClockStopsWhilePausePendingAndAfterTheEnd) {
    LevelRig r(1);
    r.w.frame();
    r.menu->OnPause();
    const float t = r.gui->TotalTime;
    r.w.frames(30);
    EXPECT_EQ(r.gui->TotalTime, t) << "the clock stops before the pause dialog opens";
    EXPECT_EQ(Time::timeScale(), 1.0f) << "the world runs on until the dialog";
    // Clears the pause so that levelCompleted alone is left to stop the clock.
    r.gui->isPaused = false;
    GameGUI::levelCompleted = true;
    Time::setTimeScale(1);
    r.w.frames(10);
    EXPECT_EQ(r.gui->TotalTime, t);
}

TEST(GameGUIRules, PauseFlowShowsAdOnceAndOneDialog) {
    LevelRig r(2);
    r.w.frame();
    r.menu->OnPause();
    r.w.frame();
    EXPECT_TRUE(r.on(r.busy));
    EXPECT_TRUE(Audio::listenerPaused());
    EXPECT_TRUE(r.click->ignoreListenerPause) << "clicks still sound in the pause";
    EXPECT_FALSE(r.music->ignoreListenerPause) << "the music pauses";
    r.menu->OnPause(); // second press before the dialog
    r.w.frame();
    EXPECT_EQ(r.w.engine.pendingDeferredCalls(), 2u) << "one advertisement and one pause dialog";
    // The dialog is due about 1.5 s after the press, so the two checks sit on either side of that
    // moment.
    r.w.seconds(1.45);
    EXPECT_FALSE(r.on(r.paused));
    r.w.seconds(0.1);
    EXPECT_TRUE(r.on(r.paused));
    EXPECT_FALSE(r.on(r.busy));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(r.w.engine.pendingDeferredCalls(), 0u);

    r.menu->Resume();
    EXPECT_FALSE(r.on(r.paused));
    EXPECT_FALSE(r.gui->isPaused);
    // These two flags stay set after a resume; they let the next press queue both calls again.
    EXPECT_TRUE(r.gui->isPausedads);
    EXPECT_TRUE(r.menu->IsPauseDialog);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Audio::listenerPaused());
    EXPECT_EQ(r.w.logCount("Loading RectBanner and Interstitial here at GamePlay..."), 2u);

    r.menu->OnPause();
    r.w.frame();
    EXPECT_TRUE(r.on(r.busy));
    EXPECT_EQ(r.w.engine.pendingDeferredCalls(), 2u) << "after a resume the advertisement is armed again";
    r.w.seconds(1.55);
    EXPECT_TRUE(r.on(r.paused));
}

TEST(GameGUIRules, SoundOffKeepsListenerPausedAndExemptsNothing) {
    // The second argument is the stored sound setting, here off. Resuming must then leave the
    // listener paused.
    LevelRig r(1, 0);
    r.w.frame();
    EXPECT_TRUE(Audio::listenerPaused());
    r.gui->OnResumeButton();
    EXPECT_TRUE(Audio::listenerPaused());
    r.gui->Level_Complete();
    r.w.frame();
    EXPECT_FALSE(r.music->ignoreListenerPause);
    EXPECT_FALSE(r.click->ignoreListenerPause);
}

TEST(GameGUIRules, SuccessPaysOnceAndUnlocksTheNextLevel) {
    struct Case { int level, unlockedBefore, unlockedAfter; };
    // Finishing a level stores the next one unless a higher one is already open: 3 with 3 open
    // gives 4, 2 with 5 open stays at 5, and 1 with 0 open gives 2. Level 8 has no successor and
    // leaves 8.
    for (Case c : {Case{8, 8, 8}, {2, 5, 5}, {3, 3, 4}, {1, 1, 2}, {7, 7, 8}, {1, 0, 2}}) {
        LevelRig r(c.level);
        PrefStore::writeInt("UnlockedLevel", c.unlockedBefore);
        PrefStore::writeInt("TOTALCOINS", 100);
        game::Controller::woodfall = 17;
        r.w.frame();
        r.gui->Level_Complete();
        // Several passes run with the flag still set, so a reward paid on each pass would go well
        // beyond 100 + 17 = 117.
        r.w.frames(5);
        EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 117) << "level " << c.level;
        EXPECT_EQ(PrefStore::readInt("UnlockedLevel"), c.unlockedAfter) << "level " << c.level;
        EXPECT_TRUE(r.on(r.success));
        EXPECT_FALSE(r.on(r.failed));
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(r.w.logCount("Showing RectBanner and Interstitial here..."), 1u);
    }
}

// Saved values far out of range (an edited or old file) never overflow: the balance stops at
// the largest integer, and the unlock rule still holds for any stored level.
TEST(GameGUIRules, RewardAndUnlockOfStoredValuesFarOutOfRange) {
    // The smallest int is written as a difference because 2147483648 does not fit an int literal.
    constexpr int top = 2147483647, bottom = -2147483647 - 1;
    struct Case { int level, unlockedBefore, coinsBefore, unlockedAfter, coinsAfter; };
    // With top - 5 coins a reward of 24 would pass the limit by 19, so the balance stays at top.
    // Level top has no representable successor, so top itself is stored, while a level far below
    // zero leaves the stored 3 alone.
    for (Case c : {Case{3, 3, top - 5, 4, top}, {3, 3, bottom, 4, bottom + 24}, {top, 3, 0, top, 24},
                   {bottom, 3, 0, 3, 24}, {2, -5, 0, 3, 24}, {3, bottom, 0, 4, 24}}) {
        LevelRig r(c.level);
        PrefStore::writeInt("UnlockedLevel", c.unlockedBefore);
        PrefStore::writeInt("TOTALCOINS", c.coinsBefore);
        game::Controller::woodfall = 24;
        r.w.frame();
        r.gui->Level_Complete();
        r.w.frames(5);
        EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), c.coinsAfter) << "level " << c.level << ", coins " << c.coinsBefore;
        EXPECT_EQ(PrefStore::readInt("UnlockedLevel"), c.unlockedAfter) << "level " << c.level;
    }
}

TEST(GameGUIRules, FinishZoneStopsTheTruckThenCompletes) {
    LevelRig r(3);
    r.w.frame();
    r.gui->onTriggerEnter(r.touch("levelcomplete"));
    EXPECT_TRUE(r.w.logged("level complete collider hit"));
    // The truck is frozen about 0.5 s after the contact and the level completes at about 2 s; the
    // waits add up to 0.45, 0.55, 1.95 and 2.05 s.
    r.w.seconds(0.45);
    EXPECT_FALSE(r.truck->getComponent<RigidBody>()->isKinematic());
    r.w.seconds(0.1);
    EXPECT_TRUE(r.truck->getComponent<RigidBody>()->isKinematic());
    r.w.seconds(1.4);
    EXPECT_FALSE(GameGUI::levelCompleted);
    r.w.seconds(0.1);
    EXPECT_TRUE(GameGUI::levelCompleted);
    EXPECT_TRUE(r.on(r.success));
    EXPECT_TRUE(Audio::listenerPaused());
    EXPECT_TRUE(r.music->ignoreListenerPause) << "with sound on the music plays on at the end";
    EXPECT_TRUE(r.click->ignoreListenerPause);
}

TEST(GameGUIRules, TrafficTagsFailTwoSecondsLater) {
    struct Case { const char* tag; bool fails; };
    // "trafic" with one f does not fail the level here, and "levelcomplete" counts as a finish
    // through the trigger, not through a collision.
    for (Case c : {Case{"Traffic", true}, {"TrafficCar", true}, {"crashed", true}, {"trafic", false},
                   {"ground", false}, {"levelcomplete", false}}) {
        LevelRig r(1);
        r.w.frame();
        r.gui->onCollisionEnter(r.touch(c.tag));
        r.w.seconds(1.9);
        EXPECT_FALSE(GameGUI::isCrashed) << c.tag;
        r.w.seconds(0.2);
        EXPECT_EQ(GameGUI::isCrashed, c.fails) << c.tag;
        EXPECT_EQ(r.on(r.failed), c.fails) << c.tag;
    }
}

TEST(GameGUIRules, FailurePaysNothing) {
    LevelRig r(2);
    PrefStore::writeInt("TOTALCOINS", 40);
    PrefStore::writeInt("UnlockedLevel", 2);
    game::Controller::woodfall = 24;
    r.w.frame();
    r.gui->onCollisionEnter(r.touch("TrafficCar"));
    r.w.seconds(2.5);
    EXPECT_TRUE(r.on(r.failed));
    EXPECT_FALSE(r.on(r.success));
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 40);
    EXPECT_EQ(PrefStore::readInt("UnlockedLevel"), 2);
    EXPECT_EQ(r.w.logCount("Showing RectBanner and Interstitial at Level Failed.."), 1u);
}

TEST(GameGUIRules, TimeOutBeforeATrafficContactFailsOnce) {
    LevelRig r(1);
    r.w.frame();
    // The clock runs out after 1 s, a second before the call queued by the contact is due, so the
    // failure comes from the clock alone.
    r.gui->TotalTime = 1.0f;
    r.gui->onCollisionEnter(r.touch("Traffic"));
    r.w.seconds(3);
    EXPECT_TRUE(r.on(r.failed));
    EXPECT_EQ(r.w.logCount("Showing RectBanner and Interstitial at Level Failed.."), 1u);
    EXPECT_EQ(r.w.engine.pendingDeferredCalls(), 1u) << "the pending Crashed never runs";
}

TEST(GameGUIRules, FinishingWithTooLittleTimeFails) {
    LevelRig r(1);
    PrefStore::writeInt("TOTALCOINS", 5);
    game::Controller::woodfall = 15;
    r.w.frame();
    // Finishing takes about 2 s and the clock keeps running meanwhile, so 1.5 s is not enough and
    // the time-out decides.
    r.gui->TotalTime = 1.5f;
    r.gui->onTriggerEnter(r.touch("levelcomplete"));
    r.w.seconds(3);
    EXPECT_TRUE(r.on(r.failed));
    EXPECT_FALSE(r.on(r.success));
    EXPECT_FALSE(GameGUI::levelCompleted) << "the pending Level_Complete never runs";
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 5);
}

TEST(GameGUIRules, BothFlagsBeforeOnePassTheFirstFlaggedWins) {
    for (bool successFirst : {true, false}) {
        LevelRig r(1);
        r.w.frame();
        // Both handlers run before the next pass, so their order alone has to settle the result.
        if (successFirst) {
            r.gui->Level_Complete();
            r.gui->Crashed();
        } else {
            r.gui->Crashed();
            r.gui->Level_Complete();
        }
        r.w.frame();
        EXPECT_EQ(r.on(r.success), successFirst);
        EXPECT_EQ(r.on(r.failed), !successFirst);
    }
    LevelRig r(1);
    r.w.frame();
    // Written directly, the flags bypass the handlers that note which came first; failure then
    // wins.
    GameGUI::levelCompleted = GameGUI::isCrashed = true; // set by someone else: no order known
    r.w.frame();
    EXPECT_TRUE(r.on(r.failed));
    EXPECT_FALSE(r.on(r.success));
}

TEST(GameGUIRules, LastChanceLostFailsTwoSecondsLaterAndTextKeepsOne) {
    LevelRig r(1);
    r.w.frame();
    GameGUI::Chances = 1;
    r.w.frame();
    EXPECT_EQ(r.chancesText->text, "1");
    // The text keeps the last positive count, and the failure follows about 2 s later, as it does
    // after a traffic contact.
    GameGUI::Chances = 0;
    r.w.seconds(1.9);
    EXPECT_EQ(r.chancesText->text, "1") << "the count is shown only while above 0";
    EXPECT_FALSE(GameGUI::isCrashed);
    r.w.seconds(0.2);
    EXPECT_TRUE(GameGUI::isCrashed);
    EXPECT_TRUE(r.on(r.failed));
}

TEST(GameGUIRules, LeavingButtonsShowBusyAndLoad) {
    struct Case { const char* handler; int scene; };
    for (Case c : {Case{"Restart", 4}, {"Menu", 1}, {"Next", 2}}) {
        LevelRig r(1, 1, true);
        r.w.frames(2); // the dialogs component finds the truck's GameGUI
        EXPECT_TRUE(r.w.logged("CAlling"));
        r.menu->call(c.handler);
        EXPECT_TRUE(BusyIndicator::shown()) << c.handler;
        EXPECT_EQ(BusyIndicator::style(), BusyIndicator::Style::Large);
        // The handler shows the busy indicator at once; the new scene is active only after this
        // frame.
        r.w.frame();
        EXPECT_EQ(r.w.engine.activeSceneIndex(), c.scene) << c.handler;
    }
}

} // namespace testing_support
