#pragma once
// A lighter wheeled vehicle (four raycast wheels on its object's RigidBody) driven by touch
// zones and by TouchVehicleInput. Invisible touch zones on the right of the screen drive
// forward, reverse and brake; the brake is held from the start until the forward zone is
// first touched. At the start of every fixed step the zones are sampled (the prologue), then
// the vehicle is driven with the four inputs as they stand.
//
// It also reads a stored steering choice ("Steering": "Steer", "Tilt" or "button") and a
// stored music choice ("music": "off" clears the clip of its audio source); nothing in the
// game writes these keys.
#include "platform/Component.hpp"
#include "platform/Gui.hpp"
#include "platform/VehiclePhysics.hpp"

#include <memory>
#include <vector>

namespace platform {

class TouchVehicleController : public Component {
public:
    // ---- drive inputs (written by the prologue, by forward() and by TouchVehicleInput) ----
    float steerInput = 0.0f;     // -1 (full left) .. 1, fraction of maxSteerAngle
    float throttleInput = 0.0f;  // -1 (full reverse) .. 1 (full forward)
    float brakeInput = 0.0f;     // 0..1
    float handbrakeInput = 0.0f; // 0..1
    // Touch zones in GUI pixels, set from the screen size when the component is created.
    Rect forwardRect, reverseRect, brakeRect;
    // Steering zones of the stored "button" choice.
    Rect leftRect, rightRect;
    bool isstart = true;         // brake held until the forward zone is first touched

    // ---- the vehicle ----
    std::vector<VehicleWheel> wheels;
    float maxDriveForce = 6000.0f;   // N over the driven wheels at full throttle
    float maxBrakeForce = 6000.0f;   // N per wheel
    float maxHandbrakeForce = 8000.0f; // N per handbrake wheel
    float maxSteerAngle = 30.0f;     // degrees
    float maxSpeed = 90.0f;          // km/h; no drive above it
    float suspensionRestLength = 0.3f;
    float suspensionStiffness = 30.0f;

    // The brake and throttle the vehicle was driven with at the last fixed step.
    float appliedBrake() const { return appliedBrake_; }
    float appliedThrottle() const { return appliedThrottle_; }
    // The signed forward speed: velocity along the vehicle's forward direction, m/s.
    float forwardSpeed() const;
    // Sets the vehicle upright again where it is and stops its motion.
    void reset();
    // The forward handler: full throttle (and a "forward" log line).
    void forward();

    // The game's on-screen wheel: its axis, switching the wheel component on the vehicle's
    // object on (set by the game's Steering component; without it the axis reads 0).
    using SteeringWheelSource = float (*)(GameObject& vehicle);
    static SteeringWheelSource steeringWheel;

    TouchVehicleController();
    ~TouchVehicleController() override;
    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;
    void onDisable() override;

    struct Impl;

private:
    void prologue();
    void drive();
    std::unique_ptr<Impl> impl_;
    float appliedBrake_ = 0.0f, appliedThrottle_ = 0.0f;
};

} // namespace platform
