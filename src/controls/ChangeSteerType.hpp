#pragma once
// The player's choice of steering: on-screen arrow buttons, an on-screen wheel, or tilting
// the device. The mode button cycles Buttons -> Steering -> Tilt -> Buttons; at the end of
// every GUI pass of the truck's VehiclePhysics the chosen mode sets its two steering
// switches (while the level has turned the mode switch on and the truck accepts control).
#include "platform/Component.hpp"

#include <optional>
#include <string>

namespace platform {
class VehiclePhysics;
}

namespace game {

class ChangeSteerType : public platform::Component {
public:
    // The chosen mode: "Buttons", "Steering" or "Tilt". Unset (not even an empty text) until
    // a ChangeSteerType first starts in the process; each start sets it back to "Buttons".
    static std::optional<std::string> ControlType;
    static void resetStatics();

    // Bound to the mode button: moves ControlType to the next mode.
    void ChangeControls();

    ChangeSteerType();
    void start() override;

    // The hook at the end of every GUI pass of VehiclePhysics: the mode becomes the
    // vehicle's switches; an unset or unknown mode leaves them as they are.
    static void applyMode(platform::VehiclePhysics& vehicle);

private:
    int Type = 0; // 1 Buttons, 2 Steering, 3 Tilt; 0 until the component starts
};

} // namespace game
