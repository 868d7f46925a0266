// Player input as components read it: keyboard axes, keys, touches and tilt.
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace {
using namespace platform;
using testing_support::TestWorld;

// Runs a check inside every update, where components read input.
struct Probe : Component {
    // Must be set before the next frame: calling an empty std::function throws.
    std::function<void()> fn;
    void update() override { fn(); }
};

TEST(Input, KeyboardAxesRampWithSensitivityAndGravityAndSnapOnReversal) {
    TestWorld w;
    Input& in = w.engine.input();
    auto h = [&] { return in.getAxis("Horizontal"); };
    in.injectKey(Key::Right, true);
    // The axis moves at 3 units per second, so 0.1 s gives 0.3.
    w.frame(0.1);
    EXPECT_NEAR(h(), 0.3f, 1e-5);
    // Three more frames would bring it to 1.2, but it stops at 1.
    w.frames(3, 0.1);
    EXPECT_NEAR(h(), 1.0f, 1e-5) << "clamped at 1";
    in.injectKey(Key::Right, false);
    w.frame(0.1);
    EXPECT_NEAR(h(), 0.7f, 1e-5) << "falls back at 3 per second";
    // Reversal snaps to zero first, then ramps the other way.
    in.injectKey(Key::A, true);
    // Starting from 0.7, a plain ramp would only come down to 0.4; the snap to zero makes it -0.3.
    w.frame(0.1);
    EXPECT_NEAR(h(), -0.3f, 1e-5);
    in.injectKey(Key::A, false);
    // Two frames of return are worth 0.6, twice the 0.3 that is left, so this would overshoot to
    // +0.3 if it did not stop at zero.
    w.frames(2, 0.1);
    EXPECT_NEAR(h(), 0.0f, 1e-5) << "gravity stops at zero";

    // The other named axes: W/S and the arrows, Space.
    in.injectKey(Key::S, true);
    in.injectKey(Key::Space, true);
    // S is the negative side of its axis, and 0.2 s at 3 per second gives 0.6 on both.
    w.frame(0.2);
    EXPECT_NEAR(in.getAxis("Vertical"), -0.6f, 1e-5);
    EXPECT_NEAR(in.getAxis("Jump"), 0.6f, 1e-5);
    // An unknown axis name reads as zero and is not an error.
    EXPECT_EQ(in.getAxis("NoSuchAxis"), 0.0f);
}

TEST(Input, AxesRampInRealTimeEvenWhenGameTimeStands) {
    TestWorld w;
    w.engine.timeScale = 0.0f;
    w.engine.input().injectKey(Key::Up, true);
    w.frame(0.1);
    EXPECT_NEAR(w.engine.input().getAxis("Vertical"), 0.3f, 1e-5);
}

TEST(Input, KeyEdgesLastOneFrame) {
    TestWorld w;
    Input& in = w.engine.input();
    in.injectKey(Key::Escape, true);
    w.frame();
    // The frame has ended: what components saw during it is gone, the key is still held.
    EXPECT_TRUE(in.getKey(Key::Escape));
    EXPECT_FALSE(in.getKeyDown(Key::Escape));
    bool sawDown = false, sawBack = false;
    auto* probe = w.make("Probe")->addComponent<Probe>();
    // Edges have to be gathered inside an update, because they are cleared by the time frame()
    // returns. The flags are only ever switched on, so frames without the edge do not undo them.
    probe->fn = [&] {
        sawDown = sawDown || in.getKeyDown(Key::Return);
        sawBack = sawBack || in.backKeyUp();
    };
    w.frame();
    in.injectKey(Key::Return, true);
    // Escape was pressed before the probe existed, so what it sees here is the release alone.
    in.injectKey(Key::Escape, false);
    w.frame();
    EXPECT_TRUE(sawDown);
    EXPECT_TRUE(sawBack) << "Escape is the back key";
}

TEST(Input, TouchesGoThroughTheirPhasesAndTheFirstFingerIsThePointer) {
    TestWorld w;
    Input& in = w.engine.input();
    std::vector<TouchPhase> seen;
    bool buttonDown = false, buttonUp = false;
    auto* probe = w.make("Probe")->addComponent<Probe>();
    probe->fn = [&] {
        for (auto& t : in.touches())
            if (t.fingerId == 0) seen.push_back(t.phase);
        buttonDown = buttonDown || in.getMouseButtonDown(0);
        buttonUp = buttonUp || in.getMouseButtonUp(0);
    };
    w.frame();
    in.injectTouch(0, TouchPhase::Began, {100, 200});
    // A second finger far to the right: the pointer must stay at the first finger's 100, not go to
    // 900.
    in.injectTouch(1, TouchPhase::Began, {900, 200});
    w.frame();
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.mousePosition(), glm::vec2(100, 200));
    // No event is injected for this frame, and the finger that is still down turns from Began to
    // Stationary.
    w.frame();
    in.injectTouch(0, TouchPhase::Moved, {120, 210});
    w.frame();
    in.injectTouch(0, TouchPhase::Ended, {120, 210});
    w.frame();
    // The ended finger is still listed during the frame before this one; this frame shows that it
    // is reported once and then dropped.
    w.frame();
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Moved,
                                              TouchPhase::Ended}));
    EXPECT_TRUE(buttonDown);
    EXPECT_TRUE(buttonUp);
    ASSERT_EQ(in.touchCount(), 1) << "the ended finger is gone, the other one stays";
    EXPECT_EQ(in.touches()[0].fingerId, 1);
    EXPECT_FALSE(in.mouseDeviceDown()) << "fingers are not the mouse";
}

TEST(Input, TapQuickerThanAFrameIsStillSeenToBegin) {
    TestWorld w;
    Input& in = w.engine.input();
    in.injectTouch(3, TouchPhase::Began, {5, 5});
    // Both events arrive before any frame. The touch keeps only its latest phase, Ended, so the
    // beginning is remembered separately and asked for by finger id.
    in.injectTouch(3, TouchPhase::Ended, {6, 5});
    EXPECT_TRUE(in.touchBeganThisFrame(3));
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::Ended);
    w.frame();
    EXPECT_FALSE(in.touchBeganThisFrame(3));
    EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, TiltIsKeptUntilTheNextReading) {
    TestWorld w;
    EXPECT_EQ(w.engine.input().acceleration(), glm::vec3(0, -1, 0)) << "upright and still until a reading comes";
    w.engine.input().injectTilt({0.25f, -0.9f, 0.1f});
    // Nothing is injected during these frames, so the reading is held and does not fall back to
    // the upright default.
    w.frames(3);
    EXPECT_EQ(w.engine.input().acceleration(), glm::vec3(0.25f, -0.9f, 0.1f));
}

TEST(Input, KeyNames) {
    EXPECT_EQ(keyFromName("Escape"), Key::Escape);
    EXPECT_EQ(keyFromName("LeftControl"), Key::LeftControl);
    EXPECT_EQ(keyFromName("Q"), Key::Q);
    // Names are matched with their case, and an unknown name gives Key::None.
    EXPECT_EQ(keyFromName("q"), Key::None);
    EXPECT_EQ(keyFromName("Enter"), Key::None);
}

} // namespace
