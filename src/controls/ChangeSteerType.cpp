/*
 * Keeps the steering mode twice: as a number that drives the button's cycle, and as a process-wide
 * text that applyMode turns into the vehicle's switches. start and ChangeControls must therefore
 * set both together.
 */
#include "controls/ChangeSteerType.hpp"

#include "platform/VehiclePhysics.hpp"

namespace game {

std::optional<std::string> ChangeSteerType::ControlType;

void ChangeSteerType::resetStatics() { ControlType.reset(); }

ChangeSteerType::ChangeSteerType() {
    registerMethod("ChangeControls", [this] { ChangeControls(); });
}

void ChangeSteerType::start() {
    ControlType = "Buttons";
    Type = 1;
}

void ChangeSteerType::ChangeControls() {
    // Before start the number is 0, and a press then gives 1 and "Buttons"; from 1 it gives 2 and
    // "Steering".
    const int t = Type;
    if (t >= 3) {
        Type = 1;
        ControlType = "Buttons";
        return;
    }
    Type = t + 1;
    ControlType = t == 1 ? "Steering" : t == 2 ? "Tilt" : "Buttons";
}

void ChangeSteerType::applyMode(platform::VehiclePhysics& v) {
    // The test for an unset mode must come before the text is read below.
    if (!platform::VehiclePhysics::showMobileControllerChangerButtons || !v.canControl || !ControlType) return;
    const std::string& mode = *ControlType;
    if (mode == "Buttons") {
        v.useAccelerometerForSteer = false;
        v.steeringWheelControl = false;
    } else if (mode == "Steering") {
        v.useAccelerometerForSteer = false;
        v.steeringWheelControl = true;
    } else if (mode == "Tilt") {
        v.useAccelerometerForSteer = true;
        v.steeringWheelControl = false;
    }
}

} // namespace game
