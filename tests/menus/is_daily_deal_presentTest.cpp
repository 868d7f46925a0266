/*
 * Checks that is_daily_deal_present turns the object in its wheel field by RotateSpeed degrees per
 * second at different frame lengths, a positive speed lowering rotationZ.
 */
#include "menus/is_daily_deal_present.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;

namespace {

TEST(DealWheel, TurnsBySpeedTimesFrameTimeClockwiseForPositiveSpeed) {
    testing_support::TestWorld w;
    auto* wheelObject = w.make("Wheel");
    auto* rect = wheelObject->addComponent<RectTransform>();
    auto* deal = w.make("Deal")->addComponent<is_daily_deal_present>();
    deal->wheel = wheelObject;
    struct Case {
        int speed;
        double dt;
        int frames;
        float expected;
    };
    // 60 frames of 1/60 s and 20 frames of 1/20 s both make one second, so 90 gives -90 in each.
    // -45 over 60 frames of 1/30 s is two seconds and gives +90.
    for (const Case c : {Case{90, 1.0 / 60, 60, -90.0f}, Case{90, 1.0 / 20, 20, -90.0f}, Case{0, 1.0 / 60, 30, 0.0f},
                         Case{-45, 1.0 / 30, 60, 90.0f}}) {
        SCOPED_TRACE(c.speed);
        rect->rotationZ = 0;
        deal->RotateSpeed = c.speed;
        w.frames(c.frames, c.dt);
        EXPECT_NEAR(rect->rotationZ, c.expected, 0.05f) << "the speed does not depend on the frame rate";
    }
}

} // namespace
