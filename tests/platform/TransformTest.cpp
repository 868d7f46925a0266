// Positions and turns of scene objects under their parents.
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace {
using namespace platform;
using testing_support::TestWorld;

// Compares vectors by component within 1e-4, since turns leave small rounding errors, and checks
// with it how local places, parents and turns combine.
void expectNear(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4);
    EXPECT_NEAR(got.y, want.y, 1e-4);
    EXPECT_NEAR(got.z, want.z, 1e-4);
}

TEST(Transform, ChildFollowsItsParentAndKeepsItsWorldPlaceWhenAsked) {
    TestWorld w;
    auto* truck = w.make("Truck");
    truck->transform().localPosition = {10, 0, 0};
    truck->transform().rotate({0, 1, 0}, 90); // +z now points along +x
    auto* log = w.make("Log", truck);
    log->transform().localPosition = {0, 1, 2};
    // The turn takes the log's local z of 2 to world x, so x is 10 + 2 = 12.
    expectNear(log->transform().position(), {12, 1, 0});
    expectNear(log->transform().forward(), {1, 0, 0});

    log->setParent(nullptr, true); // falls off: stays where it was
    expectNear(log->transform().position(), {12, 1, 0});
    expectNear(log->transform().forward(), {1, 0, 0});
    log->setParent(truck, true);
    expectNear(log->transform().localPosition, {0, 1, 2});
    log->transform().setPosition({10, 5, 0});
    // (10, 5, 0) less the truck's (10, 0, 0) is (0, 5, 0), which lies on the turning axis and
    // stays the same.
    expectNear(log->transform().localPosition, {0, 5, 0});
}

TEST(Transform, RotateAroundAPointAndLookAt) {
    TestWorld w;
    auto* cam = w.make("Camera");
    cam->transform().localPosition = {5, 0, 0};
    // The same turn takes +x to -z.
    cam->transform().rotateAround({0, 0, 0}, {0, 1, 0}, 90);
    expectNear(cam->transform().position(), {0, 0, -5});
    cam->transform().lookAt({0, 0, 0});
    expectNear(cam->transform().forward(), {0, 0, 1});
    cam->transform().lookAt({0, 0, -5}); // its own position: no change
    expectNear(cam->transform().forward(), {0, 0, 1});
    // Looking along the vertical leaves no sideways direction from a cross product with it.
    cam->transform().lookAt({0, -10, -5}); // straight down
    expectNear(cam->transform().forward(), {0, -1, 0});
}

} // namespace
