/*
 * Checks how presses cycle a process-wide control mode and how a vehicle takes that mode over
 * during its GUI pass. The mode is a static optional string, so it outlives the component that
 * changes it, and starting a new component puts it back to "Buttons". A vehicle is tied in by
 * storing applyMode as its guiPassHook; a frame has to run before its two steering switches follow
 * the mode.
 */
#include "controls/ChangeSteerType.hpp"
#include "platform/Install.hpp"
#include "support/TruckRig.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

using namespace platform;
using game::ChangeSteerType;

namespace {

struct ChangeSteerTypeFixture : ::testing::Test {
    testing_support::TestWorld w;
    ChangeSteerType* modes = nullptr;
    ChangeSteerTypeFixture() { modes = w.make("ModeButton")->addComponent<ChangeSteerType>(); }
};

TEST_F(ChangeSteerTypeFixture, ModeIsUnsetUntilStartThenCyclesButtonsSteeringTilt) {
    EXPECT_FALSE(ChangeSteerType::ControlType.has_value());
    // A press on the unset mode gives "Buttons", the same value the start in the next frame sets,
    // so that frame does not move the cycle on.
    modes->ChangeControls(); // before the component started
    EXPECT_EQ(ChangeSteerType::ControlType, "Buttons");
    w.frame();
    EXPECT_EQ(ChangeSteerType::ControlType, "Buttons");
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        // Called by name here; the ASSERT leaves the test before the optional is read if the call
        // reports failure.
        ASSERT_TRUE(modes->call("ChangeControls"));
        seen.push_back(*ChangeSteerType::ControlType);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Steering", "Tilt", "Buttons", "Steering"}));
}

TEST_F(ChangeSteerTypeFixture, EachStartOfTheComponentGoesBackToButtons) {
    w.frame();
    modes->ChangeControls();
    modes->ChangeControls();
    EXPECT_EQ(ChangeSteerType::ControlType, "Tilt");
    // The frame after destroy lets the removal take effect, so the check that follows reads the
    // static with no component left to maintain it.
    w.engine.destroy(&modes->gameObject());
    w.frame();
    EXPECT_EQ(ChangeSteerType::ControlType, "Tilt"); // lives for the process
    w.make("ModeButton")->addComponent<ChangeSteerType>();
    w.frame();
    EXPECT_EQ(ChangeSteerType::ControlType, "Buttons");
}

struct HookCase {
    std::optional<std::string> mode;
    bool tilt, wheel; // switches after the GUI pass, starting from (true, true)
};

class ModeHook : public ChangeSteerTypeFixture, public ::testing::WithParamInterface<HookCase> {};

TEST_P(ModeHook, TheModeBecomesTheVehiclesSwitchesAtTheGuiPass) {
    auto* v = w.make("Truck")->addComponent<VehiclePhysics>();
    v->guiPassHook = &ChangeSteerType::applyMode;
    // Run before the switches are set by hand, so that a single GUI pass lies between the (true,
    // true) start and the checks.
    w.frame();
    VehiclePhysics::showMobileControllerChangerButtons = true;
    v->useAccelerometerForSteer = v->steeringWheelControl = true;
    ChangeSteerType::ControlType = GetParam().mode;
    w.frame();
    EXPECT_EQ(v->useAccelerometerForSteer, GetParam().tilt);
    EXPECT_EQ(v->steeringWheelControl, GetParam().wheel);
}

// "Steering" turns tilt off and leaves the wheel on. The lower-case "tilt" and the unset mode
// match nothing, so both switches keep their starting value: the match is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Modes, ModeHook,
                         ::testing::Values(HookCase{"Buttons", false, false}, HookCase{"Steering", false, true},
                                           HookCase{"Tilt", true, false}, HookCase{"tilt", true, true},
                                           HookCase{"", true, true}, HookCase{std::nullopt, true, true}));

TEST_F(ChangeSteerTypeFixture, TheModeReachesTheVehicleOnlyWhileSwitchedOnAndControllable) {
    auto* v = w.make("Truck")->addComponent<VehiclePhysics>();
    v->guiPassHook = &ChangeSteerType::applyMode;
    w.frame();
    // The frame above has already started the component at "Buttons", so one press is enough to
    // reach "Steering".
    modes->ChangeControls(); // Steering
    w.frame();
    EXPECT_FALSE(v->steeringWheelControl) << "before the level turns the mode switch on";
    VehiclePhysics::showMobileControllerChangerButtons = true;
    v->canControl = false;
    w.frame();
    EXPECT_FALSE(v->steeringWheelControl) << "while the truck takes no control";
    v->canControl = true;
    w.frame();
    EXPECT_TRUE(v->steeringWheelControl);
    // Set by other means, overwritten at the next pass.
    v->useAccelerometerForSteer = true;
    w.frame();
    EXPECT_FALSE(v->useAccelerometerForSteer);
}

TEST_F(ChangeSteerTypeFixture, APressedModeSteersTheTruckFromTheNextGuiPass) {
    installPhysics(w.engine);
    truck_rig::flatGround(w.engine);
    auto t = truck_rig::makeTruck(w.engine, {0, 0, 0}, glm::quat(1, 0, 0, 0), false);
    VehiclePhysics::showMobileControllerChangerButtons = true;
    Input& in = w.engine.input();
    w.frame();
    // The truck gathers speed first, because steering a standing truck would not change its
    // heading.
    in.injectAxis("Vertical", 0.5f);
    w.seconds(4.0);
    in.injectAxis("Vertical", 0.2f);
    modes->ChangeControls();
    modes->ChangeControls(); // Tilt
    // The presses change only the static mode; the vehicle's switch waits for the next pass.
    EXPECT_FALSE(t.vehicle->useAccelerometerForSteer);
    w.frame();
    EXPECT_TRUE(t.vehicle->useAccelerometerForSteer);
    const float h0 = t.heading();
    in.injectTilt({0.4f, -0.9f, 0.0f}); // neutral was taken level when tilt mode began
    w.seconds(1.5);
    EXPECT_GT(t.heading() - h0, 5.0f);
}

} // namespace
