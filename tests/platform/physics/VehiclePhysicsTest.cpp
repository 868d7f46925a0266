#include "platform/Audio.hpp"
#include "platform/Install.hpp"
#include "platform/vehicle/ControlIcons.hpp"
#include "support/TruckRig.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <cstdio>

using namespace platform;

namespace {

constexpr double step = 0.02; // one fixed step per frame keeps these runs short

struct VehicleFixture : ::testing::Test {
    testing_support::TestWorld w;
    Input& in = w.engine.input();
    VehicleFixture() { installPhysics(w.engine); }

    // Runs until the predicate holds or the time is up; returns the time taken (or -1).
    template <class F>
    double runUntil(F done, double limit, double dt = step) {
        for (double t = 0; t < limit; t += dt) {
            w.frame(dt);
            if (done()) return t + dt;
        }
        return -1;
    }
    void touch(int finger, TouchPhase phase, glm::vec2 gui) {
        in.injectTouch(finger, phase, {gui.x, float(w.engine.screenHeight) - gui.y});
    }
};

// The game's 16 t loaded six-wheeler on the flat at full throttle.
TEST_F(VehicleFixture, LoadedTruckPullsAwayAndTopsOutLikeAHeavyTruck) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0});
    w.seconds(1.0, step);
    in.injectAxis("Vertical", 1.0f);
    const double to30 = runUntil([&] { return t.vehicle->speedKmh() >= 30.0f; }, 30.0);
    runUntil([] { return false; }, 70.0);
    const float top = t.vehicle->speedKmh();
    std::printf("[figures] 0-30 km/h: %.2f s, top speed after 70 s: %.1f km/h\n", to30, top);
    EXPECT_GE(to30, 6.0);
    EXPECT_LE(to30, 12.0);
    EXPECT_GE(top, 45.0f);
    EXPECT_LE(top, 60.0f);
    EXPECT_GE(t.vehicle->gear(), 4);
    EXPECT_TRUE(t.loadOnBed());
}

TEST_F(VehicleFixture, FullBrakesFromFortyStopWithinTwentyFiveMetres) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0});
    w.seconds(1.0, step);
    in.injectAxis("Vertical", 1.0f);
    ASSERT_GT(runUntil([&] { return t.vehicle->speedKmh() >= 40.0f; }, 30.0), 0.0);
    const glm::vec3 from = t.position();
    in.injectAxis("Vertical", -1.0f);
    ASSERT_GT(runUntil([&] { return t.vehicle->speedKmh() < 0.5f; }, 20.0), 0.0);
    const float distance = glm::length(t.position() - from);
    std::printf("[figures] stop from 40 km/h: %.1f m\n", distance);
    EXPECT_LT(distance, 25.0f);
    // Held on: the brake pedal at a standstill now backs the truck up.
    runUntil([] { return false; }, 3.0);
    EXPECT_EQ(t.vehicle->gear(), -1);
    EXPECT_LT(t.vehicle->speedKmh(), -1.0f);
    // Gas while backing brakes first, then drives forward.
    in.injectAxis("Vertical", 1.0f);
    w.frame(step);
    EXPECT_LT(t.vehicle->speedKmh(), 0.0f);
    runUntil([] { return false; }, 4.0);
    EXPECT_GE(t.vehicle->gear(), 1);
    EXPECT_GT(t.vehicle->speedKmh(), 1.0f);
}

TEST_F(VehicleFixture, HeldOnATenPercentSlopeWithoutInputItDoesNotCreep) {
    const float grade = 0.1f;
    truck_rig::ramp(w.engine, grade);
    const float pitch = std::atan(grade);
    const glm::quat up = glm::angleAxis(-pitch, glm::vec3(1, 0, 0));
    auto t = truck_rig::makeTruck(w.engine, up * glm::vec3(0, 0.05f, 60.0f), up);
    w.seconds(1.0, step);
    EXPECT_TRUE(t.vehicle->holding());
    const glm::vec3 start = t.position();
    w.seconds(10.0, step);
    const float moved = glm::length(t.position() - start);
    std::printf("[figures] creep on a 10%% slope in 10 s: %.2f cm\n", moved * 100.0f);
    EXPECT_LT(moved, 0.05f);
    // Facing downhill it holds as well.
    for (auto* l : t.logs) w.engine.destroy(l);
    w.engine.destroy(t.object);
    w.frame(step);
    const glm::quat down = up * glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0));
    auto t2 = truck_rig::makeTruck(w.engine, up * glm::vec3(0, 0.05f, 120.0f), down);
    w.seconds(1.0, step);
    const glm::vec3 start2 = t2.position();
    w.seconds(10.0, step);
    EXPECT_LT(glm::length(t2.position() - start2), 0.05f);
}

// Sees the pose that is drawn (interpolated) every frame.
class DrawnPose : public Component {
public:
    std::vector<glm::vec3> seen;
    glm::vec3 up{0.0f};
    void lateUpdate() override {
        seen.push_back(transform().position());
        up = transform().up();
    }
};

TEST_F(VehicleFixture, AtRestItNeitherJittersNorDrifts) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0});
    auto* probe = t.object->addComponent<DrawnPose>();
    w.seconds(3.0);
    probe->seen.clear();
    w.seconds(3.0);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (auto& p : probe->seen) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const float spread = glm::length(hi - lo);
    std::printf("[figures] drawn position spread at rest over 3 s: %.3f mm\n", spread * 1000.0f);
    EXPECT_LT(spread, 0.001f);
    EXPECT_GT(probe->up.y, 0.999f);
}

TEST_F(VehicleFixture, AHalfSecondFrameSpikeLeavesItOnItsWheels) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0});
    w.seconds(1.0);
    in.injectAxis("Vertical", 1.0f);
    ASSERT_GT(runUntil([&] { return t.vehicle->speedKmh() >= 40.0f; }, 30.0, 1.0 / 60), 0.0);
    in.injectAxis("Horizontal", 0.5f);
    w.frame(0.5);
    w.seconds(3.0);
    EXPECT_GT(t.object->transform().up().y, 0.95f);
    EXPECT_EQ(t.vehicle->wheelsOnGround(), 6);
    EXPECT_TRUE(t.loadOnBed());
}

struct ModeCase {
    const char* name;
    bool tilt, wheel;
};

class SteeringModes : public VehicleFixture, public ::testing::WithParamInterface<ModeCase> {};

// Right turns raise the heading (towards +x). Each mode's own control turns the truck, and
// the controls of the other modes do not.
TEST_P(SteeringModes, EachModeSteersWithItsOwnControl) {
    const ModeCase mode = GetParam();
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0}, glm::quat(1, 0, 0, 0), false);
    t.vehicle->useAccelerometerForSteer = mode.tilt;
    t.vehicle->steeringWheelControl = mode.wheel;
    in.injectTilt({0.2f, -0.98f, 0.0f}); // held at a slant when the mode begins: that is neutral
    w.seconds(0.5);
    in.injectAxis("Vertical", 0.6f);
    ASSERT_GT(runUntil([&] { return t.vehicle->speedKmh() >= 20.0f; }, 20.0, 1.0 / 60), 0.0);
    in.injectAxis("Vertical", 0.25f);
    // Turning during one phase, measured once the steering has come back to centre.
    auto turn = [&](auto act) {
        const float before = t.heading();
        act();
        w.seconds(1.0);
        return t.heading() - before;
    };
    EXPECT_NEAR(turn([] {}), 0.0f, 1.0f) << "steady neutral must not steer";
    const float arrow = turn([&] {
        touch(1, TouchPhase::Began, t.vehicle->controls.rightRect.center());
        w.seconds(1.0);
        touch(1, TouchPhase::Ended, t.vehicle->controls.rightRect.center());
    });
    const Rect r = t.vehicle->controls.wheelRect;
    const glm::vec2 c = r.center();
    const float wheel = turn([&] {
        // Grab the wheel at the top and drag it a quarter turn clockwise, then hold it there.
        touch(2, TouchPhase::Began, c + glm::vec2(0, -0.4f * r.height));
        w.frame();
        for (int i = 1; i <= 10; ++i) {
            const float a = glm::radians(9.0f * float(i));
            touch(2, TouchPhase::Moved, c + 0.4f * r.height * glm::vec2(std::sin(a), -std::cos(a)));
            w.frame();
        }
        if (mode.wheel) {
            EXPECT_NEAR(t.vehicle->controls.wheelAngle(), 90.0f, 1.0f);
        }
        w.seconds(1.0);
        touch(2, TouchPhase::Ended, c);
    });
    const float tilt = turn([&] {
        in.injectTilt({0.2f - 0.3f, -0.95f, 0.0f}); // to the left, beyond the dead zone
        w.seconds(1.0);
        in.injectTilt({0.2f, -0.98f, 0.0f});
    });
    const float keys = turn([&] {
        in.injectAxis("Horizontal", 1.0f);
        w.seconds(1.0);
        in.injectAxis("Horizontal", 0.0f);
    });
    const bool buttons = !mode.tilt && !mode.wheel;
    if (buttons) {
        EXPECT_GT(arrow, 5.0f);
    } else {
        EXPECT_NEAR(arrow, 0.0f, 1.0f);
    }
    if (mode.wheel) {
        EXPECT_GT(wheel, 3.0f);
    } else if (mode.tilt) { // (in button mode the drag crosses the right arrow, in the wheel's corner)
        EXPECT_NEAR(wheel, 0.0f, 1.0f);
    }
    if (mode.tilt) {
        EXPECT_LT(tilt, -5.0f);
    } else {
        EXPECT_NEAR(tilt, 0.0f, 1.0f);
    }
    EXPECT_GT(keys, 5.0f) << "the keyboard steers in every mode";
}

INSTANTIATE_TEST_SUITE_P(Modes, SteeringModes,
                         ::testing::Values(ModeCase{"Buttons", false, false}, ModeCase{"Wheel", false, true},
                                           ModeCase{"Tilt", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleFixture, TiltInsideTheDeadZoneDoesNotSteer) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0}, glm::quat(1, 0, 0, 0), false);
    t.vehicle->useAccelerometerForSteer = true;
    w.frame();
    in.injectTilt({0.8f * t.vehicle->controls.tiltDeadZone, -1.0f, 0.0f});
    w.seconds(0.5);
    EXPECT_EQ(t.vehicle->steer(), 0.0f);
    in.injectTilt({t.vehicle->controls.tiltDeadZone + 0.2f, -1.0f, 0.0f});
    w.seconds(0.5);
    EXPECT_GT(t.vehicle->steer(), 0.3f);
}

TEST_F(VehicleFixture, PedalsAndArrowsTakeSeveralFingersAtOnceAndAreDrawnPerMode) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0}, glm::quat(1, 0, 0, 0), false);
    w.seconds(0.5);
    touch(3, TouchPhase::Began, t.vehicle->controls.gasRect.center());
    touch(4, TouchPhase::Began, t.vehicle->controls.leftRect.center());
    w.seconds(4.0);
    EXPECT_GT(t.vehicle->speedKmh(), 10.0f);
    EXPECT_LT(t.vehicle->steer(), -0.9f);
    EXPECT_LT(t.heading(), -3.0f);
    // Each mode draws its controls as pictures, no words: the pedals always, the arrows and
    // the handbrake sign, the wheel, or the tilt gauge's phone.
    namespace icons = controlIcons;
    auto pictures = [&] {
        std::vector<TextureId> out;
        for (auto& c : w.engine.gui().drawn().cmds) {
            EXPECT_NE(c.kind, DrawKind::Text) << c.text;
            if (c.texture) out.push_back(c.texture);
        }
        return out;
    };
    EXPECT_EQ(pictures(), (std::vector<TextureId>{icons::gasPedal(), icons::brakePedal(), icons::arrow(), icons::arrow(),
                                                  icons::handbrake()}));
    t.vehicle->steeringWheelControl = true;
    w.frame();
    EXPECT_EQ(pictures(), (std::vector<TextureId>{icons::gasPedal(), icons::brakePedal(), MobileControls::wheelTexture()}));
    t.vehicle->useAccelerometerForSteer = true;
    w.frame();
    EXPECT_EQ(pictures(), (std::vector<TextureId>{icons::gasPedal(), icons::brakePedal(), icons::phone()}));
}

// An arrow eases in: a short touch steers a little, a held one reaches full lock after a
// couple of seconds. From 25 km/h a 1.5 s hold turns the truck by less than 30 degrees
// (full lock at once took it 50 degrees round, off the road), as gently as the built-in
// driver's sharpest bends allow.
TEST_F(VehicleFixture, ArrowButtonsEaseTheSteeringIn) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0}, glm::quat(1, 0, 0, 0), false);
    w.seconds(0.5, step);
    t.vehicle->setAutopilot(true);
    t.vehicle->autopilotThrottle = 1.0f;
    ASSERT_GT(runUntil([&] { return t.vehicle->speedKmh() >= 25.0f; }, 30.0), 0.0);
    t.vehicle->autopilotThrottle = 0.3f;
    t.vehicle->setAutopilot(false);
    in.injectAxis("Vertical", 0.3f);
    const float before = t.heading();
    touch(6, TouchPhase::Began, t.vehicle->controls.rightRect.center());
    runUntil([] { return false; }, 0.3);
    EXPECT_LT(t.vehicle->controls.buttonSteer(), 0.3f) << "a touch steers a little";
    EXPECT_GT(t.vehicle->controls.buttonSteer(), 0.1f);
    runUntil([] { return false; }, 1.2);
    const float turned = std::fabs(t.heading() - before);
    std::printf("[figures] right arrow held 1.5 s from 25 km/h: %.1f degrees\n", turned);
    EXPECT_LT(turned, 30.0f);
    EXPECT_GT(turned, 8.0f) << "it still turns";
    runUntil([] { return false; }, 1.0);
    EXPECT_GT(t.vehicle->steer(), 0.95f) << "full lock when held on";
    touch(6, TouchPhase::Ended, t.vehicle->controls.rightRect.center());
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(t.vehicle->controls.buttonSteer(), 0.0f);
}

// The handbrake button of the button mode pulls the handbrake as Space does: held at speed
// it slows the truck much faster than rolling on; in the wheel mode it is not there.
TEST_F(VehicleFixture, HandbrakeButtonPullsTheHandbrakeInButtonMode) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0}, glm::quat(1, 0, 0, 0), false);
    w.seconds(0.5, step);
    touch(1, TouchPhase::Began, t.vehicle->controls.gasRect.center());
    ASSERT_GT(runUntil([&] { return t.vehicle->speedKmh() >= 30.0f; }, 30.0), 0.0);
    touch(1, TouchPhase::Ended, t.vehicle->controls.gasRect.center());
    touch(2, TouchPhase::Began, t.vehicle->controls.handbrakeRect.center());
    w.frame(step);
    EXPECT_EQ(t.vehicle->handbrake(), 1.0f);
    const glm::vec3 from = t.position();
    ASSERT_GT(runUntil([&] { return t.vehicle->speedKmh() < 1.0f; }, 15.0), 0.0);
    const float stop = glm::length(t.position() - from);
    std::printf("[figures] handbrake stop from 30 km/h: %.1f m\n", stop);
    EXPECT_LT(stop, 60.0f) << "rolling on would take hundreds of metres";
    touch(2, TouchPhase::Ended, t.vehicle->controls.handbrakeRect.center());
    w.frame(step);
    EXPECT_EQ(t.vehicle->handbrake(), 0.0f);

    t.vehicle->steeringWheelControl = true;
    touch(3, TouchPhase::Began, t.vehicle->controls.handbrakeRect.center());
    w.frame(step);
    EXPECT_EQ(t.vehicle->handbrake(), 0.0f) << "no handbrake button in the wheel mode";
}

TEST_F(VehicleFixture, AutopilotReplacesThePlayersInputAndCanControlOffIgnoresBoth) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0}, glm::quat(1, 0, 0, 0), false);
    w.seconds(0.5);
    in.injectAxis("Vertical", -1.0f); // the player brakes; the driver wins
    t.vehicle->setAutopilot(true);
    t.vehicle->autopilotThrottle = 1.0f;
    t.vehicle->autopilotSteer = 1.0f;
    w.seconds(3.0, step);
    EXPECT_GT(t.vehicle->speedKmh(), 10.0f);
    EXPECT_GT(t.heading(), 3.0f);
    t.vehicle->canControl = false;
    w.frame(step);
    const float coasting = t.vehicle->speedKmh();
    w.seconds(3.0, step);
    EXPECT_LT(t.vehicle->speedKmh(), coasting); // no drive
    EXPECT_EQ(t.vehicle->throttle(), 0.0f);
}

TEST_F(VehicleFixture, EngineSoundFollowsTheRevsAndResetPutsItUpright) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0}, glm::quat(1, 0, 0, 0), false);
    auto* src = t.object->getComponent<AudioSource>(); // the truck's engine sound
    ASSERT_NE(src, nullptr);
    w.seconds(0.5);
    EXPECT_TRUE(src->isPlaying());
    const float idlePitch = src->pitch;
    in.injectAxis("Vertical", 1.0f);
    w.seconds(3.0);
    EXPECT_GT(t.vehicle->engineRpm(), 1200.0f);
    EXPECT_GT(src->pitch, idlePitch + 0.2f);
    in.injectAxis("Vertical", 0.0f);
    // On its side, then reset: upright, still, on its wheels.
    t.body->teleport(t.position() + glm::vec3(0, 2, 0), glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    w.seconds(2.0);
    EXPECT_LT(t.object->transform().up().y, 0.9f) << "not upright before the reset";
    t.vehicle->reset();
    w.seconds(2.0);
    EXPECT_GT(t.object->transform().up().y, 0.99f);
    EXPECT_EQ(t.vehicle->wheelsOnGround(), 6);
    EXPECT_LT(std::fabs(t.vehicle->speedKmh()), 0.5f);
}

TEST_F(VehicleFixture, WheelVisualsTurnWithTheSteeringAndSpinWithTheRoad) {
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0}, glm::quat(1, 0, 0, 0), false);
    GameObject* front = t.vehicle->wheels[1].visual.get(); // right of the front axle
    GameObject* rear = t.vehicle->wheels[5].visual.get();  // right of the rear axle
    in.injectAxis("Horizontal", 1.0f);
    w.seconds(1.0);
    const glm::vec3 fwd = front->transform().localRotation * glm::vec3(0, 0, 1);
    EXPECT_GT(fwd.x, 0.3f); // the front wheel points right
    const glm::vec3 rearFwd = rear->transform().localRotation * glm::vec3(0, 0, 1);
    EXPECT_NEAR(rearFwd.x, 0.0f, 1e-4f);
    in.injectAxis("Horizontal", 0.0f);
    in.injectAxis("Vertical", 1.0f);
    const glm::quat before = rear->transform().localRotation;
    w.seconds(0.3);
    EXPECT_LT(std::fabs(glm::dot(before, rear->transform().localRotation)), 0.9999f);
    // Sprung: the wheel sits below its mount by the suspension's length.
    EXPECT_NEAR(rear->transform().localPosition.y, t.description->parts.wheelRadius, 0.1f);
}

} // namespace
