/*
 * Checks how shine_movement carries a RectTransform to the right at move_step units per second
 * and, once x has reached move_end, puts it back at -move_start. The tests set x directly or
 * choose the frame length, so that single steps have exact results.
 */
#include "menus/shine_movement.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;

namespace {

struct Shine : ::testing::Test {
    testing_support::TestWorld w;
    RectTransform* rect = nullptr;
    shine_movement* shine = nullptr;
    // The restart point is the negated start value: 300 restarts at x = -300, and -400 restarts at
    // +400.
    void make(int step, int start, int end, glm::vec2 at) {
        auto* o = w.make("Shine");
        rect = o->addComponent<RectTransform>();
        rect->anchoredPosition = at;
        shine = o->addComponent<shine_movement>();
        shine->move_step = step;
        shine->move_start = start;
        shine->move_end = end;
    }
};

TEST_F(Shine, SweepsRightThenStartsOverAndKeepsItsHeight) {
    make(600, 300, 300, {-300, 12});
    w.frames(30, 0.05); // 1.5 s at 600 units/s: from -300 past 300
    // x may overshoot the end by one frame's step, 600 * 0.05 = 30, before the jump back.
    EXPECT_LE(rect->anchoredPosition.x, 300.0f + 30.0f);
    w.frames(30, 0.05);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 12.0f);
    // The jump back happens on the frame after x reached the end.
    rect->anchoredPosition.x = 300;
    // The jump uses up the whole frame: x is exactly -300 after it, and only the next frame adds
    // 30 to reach -270.
    w.frame(0.05);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -300.0f);
    w.frame(0.05);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, -270.0f);
}

TEST_F(Shine, LongFrameMovesTheWholeDistanceAtOnce) {
    make(100, 0, 1000, {0, 0});
    w.frame(0.3);
    EXPECT_NEAR(rect->anchoredPosition.x, 30.0f, 1e-3f);
}

TEST_F(Shine, ZeroStepStandsStill) {
    make(0, 50, 200, {10, 0});
    w.frames(20);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 10.0f);
}

TEST_F(Shine, RestartPointAtOrRightOfTheEndHoldsTheShineThere) {
    make(500, -400, 300, {0, 0}); // restart at +400, beyond the end at 300
    // x climbs past 300 and jumps to 400, which is again past the end, so each later frame repeats
    // the jump to the same place.
    w.frames(60);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 400.0f);
    w.frame();
    EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 400.0f);
}

} // namespace
