/*
 * Drives a raycast vehicle from four plain inputs. start sets up the Impl, then fixedUpdate limits
 * the inputs, turns them into engine force, brake impulse and steering angle for each wheel, and
 * steps the RaycastCar. Nothing is driven until start has run, and a step is skipped when attach
 * fails. lateUpdate places the wheel visuals when the engine draws frames.
 */
#include "platform/WheeledVehicle.hpp"

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/physics/RaycastCar.hpp"
#include "platform/physics/Shapes.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

struct WheeledVehicle::Impl : RaycastCar {
    bool started = false;
};

WheeledVehicle::WheeledVehicle(const char* kind) : impl_(std::make_unique<Impl>()), kind_(kind) {}

WheeledVehicle::~WheeledVehicle() = default;

void WheeledVehicle::start() {
    impl_->setup(gameObject(), kind_, wheels);
    impl_->started = true;
}

void WheeledVehicle::onDisable() { impl_->detach(); }

float WheeledVehicle::forwardSpeed() const {
    const RigidBody* rb = impl_->rb.get();
    if (!rb) return 0.0f;
    return glm::dot(rb->velocity(), transform().forward());
}

void WheeledVehicle::reset() { impl_->resetUpright(transform()); }

void WheeledVehicle::fixedUpdate() {
    Impl& m = *impl_;
    if (!m.started) return;
    SuspensionSettings susp;
    susp.restLength = suspensionRestLength;
    susp.stiffness = suspensionStiffness;
    susp.travel = 0.25f;
    susp.grip = 1.4f;
    if (!m.attach(wheels, susp)) return;
    btRaycastVehicle& v = *m.vehicle;
    // NaN or infinity becomes 0 rather than the nearest limit, so such an input counts as a
    // released control.
    auto clean = [](float x, float lo, float hi) { return std::isfinite(x) ? std::clamp(x, lo, hi) : 0.0f; };
    const float throttle = clean(throttleInput, -1.0f, 1.0f);
    const float brake = clean(brakeInput, 0.0f, 1.0f);
    const float hand = clean(handbrakeInput, 0.0f, 1.0f);
    const float steer = clean(steerInput, -1.0f, 1.0f);
    appliedBrake_ = brake;
    appliedThrottle_ = throttle;
    const float dt = Time::fixedDeltaTime();
    const float speed = forwardSpeed();
    int driven = 0;
    for (auto& w : wheels) driven += w.driven ? 1 : 0;
    // Drive is cut above maxSpeed only in the direction of travel: at 26 m/s (93.6 km/h against
    // 90) throttle 1 gives no force, while throttle -1 still pushes back.
    const bool tooFast = std::fabs(speed) * 3.6f > maxSpeed && (speed > 0) == (throttle > 0);
    const float force = tooFast || driven == 0 ? 0.0f : throttle * maxDriveForce / float(driven);
    for (int i = 0; i < v.getNumWheels() && i < int(wheels.size()); ++i) {
        float b = brake * maxBrakeForce;
        // The stronger brake wins and the two do not add up: with the defaults, half brake and
        // full handbrake give max(3000, 8000) = 8000 N.
        if (wheels[i].handbrake) b = std::max(b, hand * maxHandbrakeForce);
        v.applyEngineForce(wheels[i].driven && b <= 0.0f ? force : 0.0f, i);
        v.setBrake(b * dt, i); // Bullet takes the brake as the largest impulse of one step
        v.setSteeringValue(wheels[i].steered ? glm::radians(maxSteerAngle) * steer : 0.0f, i);
    }
    m.update(dt);
    m.spinWheels(wheels, speed, dt);
}

void WheeledVehicle::lateUpdate() {
    if (Engine::current().drawsFrames()) impl_->placeVisuals(wheels);
}

} // namespace platform
