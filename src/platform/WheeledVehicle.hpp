#pragma once
// A lighter wheeled vehicle: four raycast wheels on its object's RigidBody, driven every
// fixed step with four inputs as they stand (steering, throttle, brake, handbrake). Whoever
// drives it writes the inputs; a component that samples its own controls first overrides
// fixedUpdate and calls this one's after.
#include "platform/Component.hpp"
#include "platform/VehiclePhysics.hpp"

#include <memory>
#include <vector>

namespace platform {

class WheeledVehicle : public Component {
public:
    // ---- drive inputs ----
    float steerInput = 0.0f;     // -1 (full left) .. 1, fraction of maxSteerAngle
    float throttleInput = 0.0f;  // -1 (full reverse) .. 1 (full forward)
    float brakeInput = 0.0f;     // 0..1
    float handbrakeInput = 0.0f; // 0..1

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

    // kind names the component in error lines (a subclass gives its own name).
    explicit WheeledVehicle(const char* kind = "WheeledVehicle");
    ~WheeledVehicle() override;
    void start() override;
    void fixedUpdate() override; // drives with the inputs as they stand
    void lateUpdate() override;
    void onDisable() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
    const char* kind_;
    float appliedBrake_ = 0.0f, appliedThrottle_ = 0.0f;
};

} // namespace platform
