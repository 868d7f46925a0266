/*
 * Drives the HUD's dialogs in a headless level and checks which panels are on after each step. A
 * test first runs a frame or more so the menu's start work hides the panels, then acts through the
 * menu, its buttons, the back key or the referee's level endings. Pausing has two stages: the busy
 * panel shows at once, and the pause dialog replaces it about a second and a half later with the
 * time scale at 0. A level that ends between the two stages keeps the second from happening.
 */
#include "core/LevelRulesFixture.hpp"

namespace testing_support {
using namespace platform;

TEST(GamePlayMenuController, StartHidesEveryPanelAndArmsTheDialogs) {
    LevelRig r(1);
    // The rig leaves its panels switched on, so the hiding seen after one frame must come from the
    // menu's start.
    for (auto* p : {r.paused, r.success, r.failed, r.busy}) EXPECT_TRUE(r.on(p));
    r.w.frame();
    for (auto* p : {r.paused, r.success, r.failed, r.busy}) EXPECT_FALSE(r.on(p)) << p->name;
    EXPECT_TRUE(r.menu->IsPauseDialog);
    EXPECT_TRUE(r.menu->IsFailedDialog);
    EXPECT_TRUE(r.menu->IsSuccessDialog);
}

TEST(GamePlayMenuController, FindsTheRefereeOnceThePlayerExists) {
    TestWorld w;
    auto* hud = w.make("HudCanvas");
    auto* menu = hud->addComponent<game::GamePlayMenuController>();
    w.frames(3);
    EXPECT_FALSE(menu->InstanceGameGUI);
    EXPECT_EQ(w.logCount("CAlling"), 0u);
    auto* truck = w.make("Truck2");
    truck->tag = "Player";
    auto* gui = truck->addComponent<game::GameGUI>();
    w.frames(3);
    EXPECT_EQ(menu->InstanceGameGUI.get(), gui);
    EXPECT_EQ(w.logCount("CAlling"), 1u) << "the search stops once it found the referee";
}

TEST(GamePlayMenuController, LevelEndingWhileBusyLeavesTheBusyPanel) {
    for (bool success : {true, false}) {
        LevelRig r(1);
        r.w.frames(2);
        // The pause is still pending when the level ends: the busy panel is up and the dialog is
        // not yet due.
        r.menu->OnPause();
        r.w.frame();
        if (success) r.gui->Level_Complete();
        else r.gui->Crashed();
        r.w.frame();
        EXPECT_EQ(r.on(r.success), success);
        EXPECT_EQ(r.on(r.failed), !success);
        EXPECT_TRUE(r.on(r.busy)) << "only the pause dialog hides the busy panel";
        // Three seconds is well past the 1.6 that the other tests wait for the dialog, so a delay
        // that still ran would have opened it.
        r.w.seconds(3);
        EXPECT_FALSE(r.on(r.paused)) << "time stands still: the pause dialog never opens";
    }
}

TEST(GamePlayMenuController, PauseButtonsThroughTheUi) {
    LevelRig r(1);
    auto* hud = r.menu->gameObject().getComponent<Canvas>();
    (void)hud;
    auto* pauseBtn = r.w.make("PauseBtn", &r.menu->gameObject());
    pauseBtn->addComponent<RectTransform>()->at({20, 20}, {80, 80}, {0, 0});
    pauseBtn->addComponent<Image>();
    pauseBtn->addComponent<Button>()->bind(r.menu, "OnPause");
    // The resume button is placed inside this panel, so the panel needs a rectangle of its own.
    r.paused->addComponent<RectTransform>()->fill();
    auto* resume = r.w.make("ResumeBtn", r.paused);
    resume->addComponent<RectTransform>()->at({0, 0}, {200, 80});
    resume->addComponent<Image>();
    resume->addComponent<Button>()->bind(r.menu, "Resume");
    r.w.frames(2);
    // The button is found by the method name given to bind, not by its object name "PauseBtn".
    ASSERT_TRUE(r.w.press("OnPause"));
    EXPECT_TRUE(r.on(r.busy));
    r.w.seconds(1.6);
    EXPECT_TRUE(r.on(r.paused));
    ASSERT_TRUE(r.w.press("Resume"));
    EXPECT_FALSE(r.on(r.paused));
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

} // namespace testing_support

namespace testing_support {

namespace {
// Holds the key down for one frame and releases it in the next, so a later call counts as a new
// press. Each call therefore costs two frames.
void backKey(LevelRig& r) {
    using namespace platform;
    r.w.engine.input().injectKey(Key::Escape, true);
    r.w.frame();
    r.w.engine.input().injectKey(Key::Escape, false);
    r.w.frame();
}
} // namespace

// The back key pauses as the pause button does, resumes from the pause dialog, and does
// nothing while a pause is pending or once the level has ended.
TEST(GamePlayMenuController, BackKeyPausesAndResumesThroughTheButtonsPath) {
    using namespace platform;
    LevelRig r(1);
    r.w.frames(2);
    backKey(r);
    EXPECT_TRUE(r.on(r.busy)) << "the busy panel of the pause button";
    EXPECT_TRUE(r.gui->isPaused);
    backKey(r); // pending: nothing, and no second pause dialog scheduled
    r.w.seconds(1.6);
    EXPECT_TRUE(r.on(r.paused));
    EXPECT_FALSE(r.on(r.busy));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    backKey(r);
    EXPECT_FALSE(r.on(r.paused));
    EXPECT_FALSE(r.gui->isPaused);
    EXPECT_TRUE(r.menu->IsPauseDialog) << "re-armed as Resume does";
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(r.w.logCount("Loading RectBanner and Interstitial here at GamePlay..."), 2u) << "start and resume";

    // A second full round shows that the re-armed flag really lets the dialog open again.
    backKey(r);
    r.w.seconds(1.6);
    EXPECT_TRUE(r.on(r.paused)) << "the next pause opens the dialog again";
}

TEST(GamePlayMenuController, BackKeyDoesNothingOnceTheLevelHasEnded) {
    for (bool success : {true, false}) {
        LevelRig r(1);
        r.w.frames(2);
        if (success) r.gui->Level_Complete();
        else r.gui->Crashed();
        r.w.frame();
        backKey(r);
        r.w.seconds(2);
        // With time standing still after an ending, a hidden pause dialog proves little; the pause
        // flag and the busy panel show that the key was ignored.
        EXPECT_FALSE(r.gui->isPaused) << success;
        EXPECT_FALSE(r.on(r.busy)) << success;
        EXPECT_FALSE(r.on(r.paused)) << success;
        EXPECT_EQ(r.on(r.success), success);
        EXPECT_EQ(r.on(r.failed), !success);
    }
}

} // namespace testing_support
