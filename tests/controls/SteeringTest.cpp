#include "controls/Steering.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform;
using game::Steering;

namespace {

// 1000 x 600: the wheel is the square (40, 367) of 200 px; it turns about (80, 133) in
// screen pixels (y up). Whole numbers keep the 20-pixel edge exact.
struct SteeringFixture : ::testing::Test {
    testing_support::TestWorld w;
    Input& in = w.engine.input();
    Steering* s = nullptr;
    const glm::vec2 c{80.0f, 133.0f};
    SteeringFixture() {
        w.engine.screenWidth = 1000;
        w.engine.screenHeight = 600;
        s = w.make("Wheel")->addComponent<Steering>();
        w.frame();
    }
    glm::vec2 at(float degreesFromUp, float radius = 100.0f) const {
        const float a = glm::radians(degreesFromUp);
        return c + radius * glm::vec2(std::sin(a), std::cos(a)); // clockwise from up, screen y up
    }
    void press(glm::vec2 p) {
        in.injectPointerMove(p);
        in.injectPointerButton(0, true);
        w.frame();
    }
    void move(glm::vec2 p) {
        in.injectPointerMove(p);
        w.frame();
    }
    void release(glm::vec2 p) {
        in.injectPointerMove(p);
        in.injectPointerButton(0, false);
        w.frame();
    }
    // Winds the held wheel clockwise by whole steps of 30 degrees.
    void windClockwise(float& dir, int steps) {
        for (int i = 0; i < steps; ++i) move(at(dir += 30.0f));
    }
};

TEST_F(SteeringFixture, LayoutFollowsTheScreenWidthAndTurnsAboutAFifthOfTheWidth) {
    EXPECT_NEAR(s->rect().x, 40.0f, 1e-3f);
    EXPECT_NEAR(s->rect().y, 367.0f, 1e-3f);
    EXPECT_NEAR(s->rect().width, 200.0f, 1e-3f);
    EXPECT_NEAR(s->rect().height, 200.0f, 1e-3f);
    EXPECT_NEAR(s->center().x, 80.0f, 1e-3f);
    EXPECT_NEAR(s->center().y, 133.0f, 1e-3f);
}

TEST_F(SteeringFixture, WindingStopsAtTheLimitAndTheAxisAtOne) {
    float dir = 0.0f;
    press(at(dir));
    EXPECT_TRUE(s->held());
    EXPECT_EQ(s->angle(), 0.0f); // grabbing does not turn
    windClockwise(dir, 3);
    EXPECT_NEAR(s->angle(), -90.0f, 1e-3f);
    EXPECT_NEAR(Steering::xAxis, 0.18, 1e-5);
    windClockwise(dir, 30);
    EXPECT_EQ(s->angle(), -500.0f);
    EXPECT_DOUBLE_EQ(Steering::xAxis, 1.0);
    // Counter-clockwise from the clockwise limit turns back at once.
    move(at(dir - 30.0f));
    EXPECT_NEAR(s->angle(), -470.0f, 1e-3f);
}

TEST_F(SteeringFixture, ReleasedWheelReturnsAtTwoHundredDegreesASecondAndSnapsToZero) {
    float dir = 0.0f;
    press(at(dir));
    for (int i = 0; i < 40; ++i) move(at(dir -= 30.0f)); // counter-clockwise to +500
    ASSERT_EQ(s->angle(), 500.0f);
    release(at(dir)); // the release frame applies its own turn only
    EXPECT_FALSE(s->held());
    EXPECT_EQ(s->angle(), 500.0f);
    int frames = 0;
    while (s->angle() != 0.0f && frames < 1000) {
        w.frame();
        ++frames;
    }
    EXPECT_NEAR(frames * (1.0 / 60.0), 2.5, 1.5 / 60.0);
    EXPECT_NE(Steering::xAxis, 0.0) << "the snap frame does not publish";
    w.frame();
    EXPECT_EQ(Steering::xAxis, 0.0);
}

TEST_F(SteeringFixture, AGrabStillAppliesThatFramesReturnStep) {
    float dir = 0.0f;
    press(at(dir));
    windClockwise(dir, 3);
    release(at(dir));
    w.frame();
    const float before = s->angle();
    press(at(0.0f));
    EXPECT_TRUE(s->held());
    EXPECT_NEAR(s->angle(), before + 200.0f / 60.0f, 1e-3f);
}

TEST_F(SteeringFixture, NearTheCentreTheWheelDoesNotTurnAndLeavingCausesNoJump) {
    press(at(0.0f));
    move(at(90.0f, 20.0f)); // exactly 20 px: no turn
    move(at(180.0f, 15.0f));
    EXPECT_EQ(s->angle(), 0.0f);
    move(at(210.0f)); // out again: only the change since the last frame counts (180 -> 150)
    EXPECT_NEAR(s->angle(), -30.0f, 1e-3f); // a clockwise move on the left half
}

TEST_F(SteeringFixture, PressesOutsideDoNotGrabAndReleaseAnywhereFrees) {
    float dir = 0.0f;
    press(at(dir));
    windClockwise(dir, 3);
    release({900, 500});
    EXPECT_FALSE(s->held());
    const float before = s->angle();
    press({700, 300}); // outside the wheel
    EXPECT_FALSE(s->held());
    EXPECT_GT(s->angle(), before); // keeps returning
}

TEST_F(SteeringFixture, TheGrabTestFlipsTheScreenYIntoGuiCoordinates) {
    // Screen (100, 450) is GUI (100, 150): above the wheel, although GUI y 450 is inside it.
    press({100, 450});
    EXPECT_FALSE(s->held());
    in.injectPointerButton(0, false);
    w.frame();
    press({100, 150}); // GUI (100, 450): inside
    EXPECT_TRUE(s->held());
}

TEST_F(SteeringFixture, CentredFreeWheelPublishesZeroEveryFrameAndDisabledPublishesNothing) {
    Steering::xAxis = 0.7;
    w.frame();
    EXPECT_EQ(Steering::xAxis, 0.0);
    s->setEnabled(false);
    Steering::xAxis = 0.7;
    w.frame();
    EXPECT_EQ(Steering::xAxis, 0.7);
    EXPECT_TRUE(w.engine.gui().drawn().cmds.empty());
}

TEST_F(SteeringFixture, ThePictureTurnsWithThePointerAboutItsMiddlePlusThePivotOffset) {
    s->deltaPivot = {10, -5};
    float dir = 0.0f;
    press(at(dir));
    windClockwise(dir, 3); // -90 degrees: drawn turned 90 clockwise on screen
    const auto& cmds = w.engine.gui().drawn().cmds;
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].texture, s->wheelTexture);
    const Rect r = s->rect();
    const glm::vec2 pivot = r.center() + glm::vec2(10, -5);
    // The top-left corner, turned clockwise (GUI y down) by 90 degrees about the pivot.
    const glm::vec2 d = glm::vec2(r.x, r.y) - pivot;
    const glm::vec2 expected = pivot + glm::vec2(-d.y, d.x);
    EXPECT_NEAR(cmds[0].corners[0].x, expected.x, 0.01f);
    EXPECT_NEAR(cmds[0].corners[0].y, expected.y, 0.01f);
}

} // namespace
