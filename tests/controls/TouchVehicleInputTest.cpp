/*
 * Drives a small four-wheeled car with touches, keys, an axis, tilt and stored settings, and
 * checks what reaches the controller's throttle, brake and steering. Two components write these
 * inputs: the controller reads its own screen zones, while the input component maps the axis, the
 * keys and the stored steering choice. Tests of the controller's own rules switch the input
 * component off so that it cannot overwrite the result. Some checks depend on whether a frame
 * contains a fixed step, so frame lengths matter.
 */
#include "controls/Steering.hpp"
#include "controls/TouchVehicleController.hpp"
#include "controls/TouchVehicleInput.hpp"
#include "platform/Audio.hpp"
#include "platform/Install.hpp"
#include "platform/PrefStore.hpp"
#include "support/TruckRig.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

using namespace platform;
using game::TouchVehicleController;
using game::TouchVehicleInput;

namespace {

// Seconds per frame. A frame this long brings a fixed step, while the 1/120 s frames used below
// are meant to pass without one.
constexpr double step = 0.02;

// A 1.2 t car on four wheels with the controller, then the input component.
struct TouchDrive : ::testing::Test {
    testing_support::TestWorld w;
    Input& in = w.engine.input();
    GameObject* car = nullptr;
    RigidBody* body = nullptr;
    TouchVehicleController* ctl = nullptr;
    TouchVehicleInput* input = nullptr;

    // Physics and ground go in before the car when asked for. The closing frame starts the
    // components, so tests can read the zones and set inputs right after build.
    void build(bool physics) {
        if (physics) {
            installPhysics(w.engine);
            truck_rig::flatGround(w.engine);
        }
        car = w.make("Car");
        body = car->addComponent<RigidBody>();
        body->mass = 1200.0f;
        body->centerOfMass = {0, 0.6f, 0};
        truck_rig::box(car, {1.8f, 0.8f, 4.2f}, {0, 0.9f, 0});
        ctl = car->addComponent<TouchVehicleController>();
        for (float z : {1.3f, -1.3f})
            for (float x : {-0.8f, 0.8f}) {
                VehicleWheel wh;
                wh.position = {x, 0.35f, z};
                wh.radius = 0.35f;
                // The front pair (z = 1.3) steers; the rear pair (z = -1.3) is driven and takes
                // the handbrake.
                wh.steered = z > 0;
                wh.driven = wh.handbrake = z < 0;
                ctl->wheels.push_back(wh);
            }
        input = car->addComponent<TouchVehicleInput>();
        w.frame(step);
    }
    void touch(int id, TouchPhase phase, glm::vec2 gui) {
        // Zones are in GUI coordinates with y down, but touches are injected with y up, so y is
        // flipped: on a 720 px high screen GUI y 100 becomes 620.
        in.injectTouch(id, phase, {gui.x, float(w.engine.screenHeight) - gui.y});
    }
    float speed() const { return ctl->forwardSpeed(); }
};

TEST_F(TouchDrive, TheBrakeIsHeldUntilTheForwardZoneIsFirstTouched) {
    build(true);
    // Both the axis and forward() ask for full throttle, so a car that stays still shows that the
    // start brake outweighs them.
    in.injectAxis("Vertical", 1.0f);
    ctl->forward();
    EXPECT_TRUE(w.logged("forward"));
    EXPECT_EQ(ctl->throttleInput, 1.0f);
    w.seconds(2.0, step);
    EXPECT_TRUE(ctl->isstart);
    EXPECT_EQ(ctl->appliedBrake(), 1.0f);
    EXPECT_LT(std::fabs(speed()), 0.05f) << "held by the brake whatever the input component writes";
    touch(1, TouchPhase::Began, ctl->forwardRect.center());
    w.frame(step);
    EXPECT_FALSE(ctl->isstart);
    touch(1, TouchPhase::Ended, ctl->forwardRect.center());
    // The zone is released, but the injected axis is still 1 and goes on driving the car.
    w.seconds(3.0, step);
    EXPECT_GT(speed(), 3.0f);
    // From now on the brake is on only in steps in which the brake zone is touched.
    touch(2, TouchPhase::Began, ctl->brakeRect.center());
    w.frame(step);
    EXPECT_EQ(ctl->appliedBrake(), 1.0f); // the prologue's, whatever the input component wrote
    touch(2, TouchPhase::Ended, ctl->brakeRect.center());
    // Two frames, so that the check comes after the one in which the Ended phase itself is
    // delivered.
    w.frame(step);
    w.frame(step);
    EXPECT_EQ(ctl->appliedBrake(), 0.0f);
}

TEST_F(TouchDrive, TheLaterListedOfForwardAndReverseTouchesDecides) {
    build(false);
    // With the axis at 0 the input component would write its own throttle over the one chosen by
    // the zones.
    input->setEnabled(false);
    touch(1, TouchPhase::Began, ctl->reverseRect.center());
    touch(2, TouchPhase::Began, ctl->forwardRect.center());
    w.frame(step);
    EXPECT_EQ(ctl->throttleInput, 1.0f);
    EXPECT_FALSE(ctl->isstart);
    touch(1, TouchPhase::Ended, {0, 0});
    touch(2, TouchPhase::Ended, {0, 0});
    w.frame(step);
    touch(3, TouchPhase::Began, ctl->forwardRect.center());
    touch(4, TouchPhase::Began, ctl->reverseRect.center());
    w.frame(step);
    EXPECT_EQ(ctl->throttleInput, -1.0f);
    // Released zones leave the throttle as it was.
    touch(3, TouchPhase::Ended, {0, 0});
    touch(4, TouchPhase::Ended, {0, 0});
    w.frame(step);
    w.frame(step);
    EXPECT_EQ(ctl->throttleInput, -1.0f);
}

TEST_F(TouchDrive, ZonesFollowTheScreenSizeAtCreationWithExclusiveRightAndBottomEdges) {
    build(false);
    const Rect f = ctl->forwardRect;
    // On 1280 x 720 the forward zone starts at (1152, 453.6) and measures 89.6 x 187.2, so its
    // right edge is at 1241.6.
    EXPECT_FLOAT_EQ(f.x, 0.9f * 1280);
    EXPECT_FLOAT_EQ(f.y, 0.63f * 720);
    EXPECT_FLOAT_EQ(f.width, 0.07f * 1280);
    EXPECT_FLOAT_EQ(f.height, 0.26f * 720);
    input->setEnabled(false);
    // A touch exactly on the right edge is outside, so the start brake stays on; moving the same
    // touch to the top-left corner counts as inside and releases it.
    touch(1, TouchPhase::Began, {f.x + f.width, f.y + 5});
    w.frame(step);
    EXPECT_TRUE(ctl->isstart);
    touch(1, TouchPhase::Moved, {f.x, f.y});
    w.frame(step);
    EXPECT_FALSE(ctl->isstart);
}

// One row: the mapping mode, the forward speed and axis given, a key held or None, then the
// throttle and brake expected.
struct MapCase {
    bool continuous;
    float speed, axis;
    Key held;
    float throttle, brake;
};

class Mapping : public TouchDrive, public ::testing::WithParamInterface<MapCase> {};

TEST_P(Mapping, AxisAndSpeedGiveThrottleAndBrake) {
    const MapCase c = GetParam();
    build(false); // without physics the body keeps the velocity it is given
    ctl->isstart = false;
    input->continuousForwardAndReverse = c.continuous;
    body->setVelocity({0, 0, c.speed});
    in.injectAxis("Vertical", c.axis);
    if (c.held != Key::None) in.injectKey(c.held, true);
    w.frame(step);
    EXPECT_EQ(ctl->throttleInput, c.throttle);
    EXPECT_EQ(ctl->brakeInput, c.brake);
}

// In continuous mode an axis against the motion brakes: speed 5 with axis -1 gives throttle 0 and
// brake 1, while at speed 0.05 the same axis already reverses. An axis of 0.05 gives no throttle.
// In the other mode a negative axis brakes unless either Control key is held, which turns it into
// reverse throttle.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mapping,
    ::testing::Values(MapCase{true, 0.05f, -1, Key::None, -1, 0}, MapCase{true, 5, -1, Key::None, 0, 1},
                      MapCase{true, -5, 1, Key::None, 0, 1}, MapCase{true, 0, 1, Key::None, 1, 0},
                      MapCase{true, 5, 1, Key::None, 1, 0}, MapCase{true, 0, 0.05f, Key::None, 0, 0},
                      MapCase{false, 5, -1, Key::None, 0, 1}, MapCase{false, 5, -1, Key::LeftControl, -1, 0},
                      MapCase{false, 0, -1, Key::RightControl, -1, 0}, MapCase{false, 0, 0.5f, Key::None, 0.5f, 0}));

TEST_F(TouchDrive, TheResetKeyResetsTheVehicleAtTheNextFixedStepOnce) {
    build(true);
    // Half a turn about z puts the car on its roof, and the two seconds let it fall and settle
    // there.
    body->teleport({0, 2, 0}, glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 0, 1)));
    w.seconds(2.0, step);
    ASSERT_LT(car->transform().up().y, 0.0f);
    in.injectKey(Key::Return, true);
    w.frame(1.0 / 120.0); // no fixed step in this frame
    EXPECT_TRUE(input->resetPending());
    EXPECT_LT(car->transform().up().y, 0.0f);
    // The key is let go before any fixed step has run, so the request has to survive in the
    // pending flag until the next step consumes it.
    in.injectKey(Key::Return, false);
    w.frame(step);
    EXPECT_FALSE(input->resetPending());
    EXPECT_GT(car->transform().up().y, 0.99f);
}

TEST_F(TouchDrive, WithoutAControllerTheInputDoesNothing) {
    GameObject* o = w.make("Alone");
    auto* alone = o->addComponent<TouchVehicleInput>();
    in.injectKey(Key::Return, true);
    w.frames(3);
    EXPECT_FALSE(alone->resetPending());
}

TEST_F(TouchDrive, NothingSteersUnlessAStoredChoiceSaysSo) {
    build(false);
    ctl->isstart = false;
    // A touch on the left zone and a tilt are both present, so either source would show up in
    // steerInput if it were read without a stored choice.
    touch(1, TouchPhase::Began, ctl->leftRect.center());
    in.injectTilt({0.5f, -0.8f, 0});
    w.frames(3, step);
    EXPECT_EQ(ctl->steerInput, 0.0f);
}

TEST_F(TouchDrive, StoredButtonChoiceSteersFromTheZonesTheLastTouchDeciding) {
    PrefStore::writeString("Steering", "button");
    PrefStore::writeInt("level", 4);
    build(false);
    input->setEnabled(false); // the controller's own zones
    touch(1, TouchPhase::Began, ctl->leftRect.center());
    w.frame(step);
    EXPECT_EQ(ctl->steerInput, -0.5f);
    touch(1, TouchPhase::Ended, {0, 0});
    w.frame(step);
    w.frame(step);
    EXPECT_EQ(ctl->steerInput, -0.5f) << "no zone touched: unchanged";
    input->setEnabled(true); // its rule: the last touch listed decides, 0 outside the zones
    touch(2, TouchPhase::Began, ctl->rightRect.center());
    // This point lies outside the steering zones. Being listed last it decides and gives 0,
    // although touch 2 still rests on the right zone.
    touch(3, TouchPhase::Began, {640, 100});
    w.frame(step);
    EXPECT_EQ(input->steering(), 0.0f);
    touch(3, TouchPhase::Ended, {640, 100});
    w.frame(step);
    w.frame(step);
    EXPECT_EQ(input->steering(), 0.5f);
    PrefStore::writeInt("level", 3); // the input component's rule holds on levels 4 and 5 only
    touch(2, TouchPhase::Ended, {0, 0});
    // Under the level 4 and 5 rule this outside touch would give 0; steering stays at 0.5 because
    // the rule does not run on level 3.
    touch(4, TouchPhase::Began, {640, 100});
    w.frame(step);
    EXPECT_EQ(input->steering(), 0.5f);
}

TEST_F(TouchDrive, StoredSteerAndTiltChoicesReadTheWheelAndTheTilt) {
    PrefStore::writeString("Steering", "Steer");
    PrefStore::writeInt("level", 5);
    build(false);
    auto* wheel = car->addComponent<game::Steering>();
    wheel->setEnabled(false);
    game::Steering::xAxis = 0.25;
    w.frame(1.0 / 120.0); // an update without a fixed step
    EXPECT_TRUE(wheel->enabled()) << "the wheel is switched on";
    wheel->setEnabled(false);
    // Set again because a centred free wheel publishes 0 to xAxis in frames in which it is
    // enabled, which would wipe the value under test.
    game::Steering::xAxis = 0.25;
    w.frame(step);
    EXPECT_TRUE(wheel->enabled());
    EXPECT_EQ(input->steering(), 0.25f);
    PrefStore::writeString("Steering", "Tilt");
    in.injectTilt({-0.3f, -0.9f, 0});
    w.frame(step);
    EXPECT_EQ(input->steering(), -0.3f);
    input->setEnabled(false);
    w.frame(step);
    EXPECT_EQ(ctl->steerInput, -0.3f); // the controller's own Tilt rule
}

TEST_F(TouchDrive, StoredMusicOffClearsTheClipAndTheChoiceIsLogged) {
    PrefStore::writeString("music", "off");
    auto clip = std::make_shared<AudioClip>();
    clip->name = "engine";
    // Put together by hand instead of through build, so that the AudioSource with its clip is on
    // the car before the controller starts.
    car = w.make("Car");
    auto* src = car->addComponent<AudioSource>();
    src->clip = clip;
    car->addComponent<TouchVehicleController>();
    w.frame(step);
    EXPECT_EQ(src->clip, nullptr);
    EXPECT_TRUE(w.logged("off"));
}

} // namespace
