#pragma once
// Drive input for a TouchVehicleController: the named throttle/brake and handbrake axes,
// mapped to throttle and brake either continuously (the back input brakes while rolling
// forward and reverses once stopped) or plainly (a Control key turns the back input into
// reverse), handed to the vehicle every fixed step; the reset key resets the vehicle at the
// next fixed step.
#include "platform/Component.hpp"
#include "platform/Gui.hpp"
#include "platform/Input.hpp"

#include <string>

namespace game {

class TouchVehicleController;

class TouchVehicleInput : public platform::Component {
public:
    platform::Ref<TouchVehicleController> target; // unset: the controller on this object
    bool continuousForwardAndReverse = true;
    std::string steerAxis = "Horizontal";           // not read
    std::string throttleAndBrakeAxis = "Vertical";  // -1..1
    std::string handbrakeAxis = "Jump";
    platform::Key resetVehicleKey = platform::Key::Return;

    void awake() override;
    void onEnable() override;
    void update() override;
    void fixedUpdate() override;

    float steering() const { return steerInput; } // what is handed to the vehicle
    bool resetPending() const { return m_doReset; }

private:
    void storedSteering();

    platform::Rect leftRect, rightRect;
    bool m_doReset = false;
    float steerInput = 0.0f;
};

} // namespace game
