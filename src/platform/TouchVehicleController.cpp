/*
 * Turns touches and the stored steering choice into drive inputs and applies them to a Bullet
 * raycast vehicle. Each fixed step samples the inputs first and then drives with limited copies of
 * them; lateUpdate() places the wheel visuals afterwards. Driving does nothing until start() has
 * set up the vehicle.
 */
#include "platform/TouchVehicleController.hpp"

#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "platform/physics/RaycastCar.hpp"
#include "platform/physics/Shapes.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

TouchVehicleController::SteeringWheelSource TouchVehicleController::steeringWheel = nullptr;

struct TouchVehicleController::Impl : RaycastCar {
    bool started = false;
};

TouchVehicleController::TouchVehicleController() : impl_(std::make_unique<Impl>()) {
    registerMethod("forward", [this] { forward(); });
}

TouchVehicleController::~TouchVehicleController() = default;

void TouchVehicleController::awake() {
    const float W = float(Screen::width()), H = float(Screen::height());
    // Worked out once as fractions of the screen, with y counted from the top. At 1000x500 the
    // forward zone covers x 900 to 970 and y 315 to 445.
    forwardRect = {0.9f * W, 0.63f * H, 0.07f * W, 0.26f * H};
    reverseRect = {0.75f * W, 0.68f * H, 0.08f * W, 0.2f * H};
    brakeRect = {0.89f * W, 0.4f * H, 0.08f * W, 0.14f * H};
    leftRect = {0.01f * W, 0.69f * H, 0.09f * W, 0.16f * H};
    rightRect = {0.12f * W, 0.69f * H, 0.09f * W, 0.16f * H};
}

void TouchVehicleController::start() {
    isstart = true;
    const std::string music = PrefStore::readString("music");
    if (music == "off")
        if (auto* src = gameObject().getComponent<AudioSource>()) src->clip = nullptr;
    Debug::log(music);
    impl_->setup(gameObject(), "TouchVehicleController", wheels);
    impl_->started = true;
}

void TouchVehicleController::forward() {
    throttleInput = 1.0f;
    Debug::log("forward");
}

// drive() calls attach() at every step, so driving after a disable goes through it again.
void TouchVehicleController::onDisable() { impl_->detach(); }

// Negative when rolling backwards, and 0 when there is no body.
float TouchVehicleController::forwardSpeed() const {
    const RigidBody* rb = impl_->rb.get();
    if (!rb) return 0.0f;
    return glm::dot(rb->velocity(), transform().forward());
}

void TouchVehicleController::reset() { impl_->resetUpright(transform()); }

void TouchVehicleController::fixedUpdate() {
    prologue();
    drive();
}

// The zones are sampled at every step, before the vehicle uses the inputs.
void TouchVehicleController::prologue() {
    // Set before the touches are read, so the step that first sees the forward zone touched still
    // brakes fully; the start brake is gone one step later.
    brakeInput = isstart ? 1.0f : 0.0f;
    const std::string choice = PrefStore::readString("Steering");
    Input& in = Engine::current().input();
    if (choice == "Steer") steerInput = steeringWheel ? steeringWheel(gameObject()) : 0.0f;
    else if (choice == "Tilt") steerInput = in.acceleration().x;
    const float H = float(Screen::height());
    for (const Touch& t : in.touches()) {
        // Touch y counts from the bottom and the zones from the top: on a screen 720 high, a touch
        // at y 200 is tested at 520.
        const glm::vec2 p{t.position.x, H - t.position.y};
        if (forwardRect.contains(p)) {
            throttleInput = 1.0f;
            isstart = false;
        }
        // With one finger on forward and another on reverse, the later one in the touch list
        // decides.
        if (reverseRect.contains(p)) throttleInput = -1.0f;
        if (brakeRect.contains(p)) brakeInput = 1.0f;
        if (choice == "button") {
            // Half of the steering range: 15 degrees with the default maxSteerAngle of 30.
            if (leftRect.contains(p)) steerInput = -0.5f;
            else if (rightRect.contains(p)) steerInput = 0.5f;
        }
    }
}

void TouchVehicleController::drive() {
    Impl& m = *impl_;
    if (!m.started) return;
    SuspensionSettings susp;
    susp.restLength = suspensionRestLength;
    susp.stiffness = suspensionStiffness;
    susp.travel = 0.25f;
    susp.grip = 1.4f;
    // Leaving here keeps appliedBrake() and appliedThrottle() at the values of the last step that
    // was driven.
    if (!m.attach(wheels, susp)) return;
    btRaycastVehicle& v = *m.vehicle;
    // NaN and infinity become 0; std::clamp alone would let NaN through to the physics.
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
    // Speed is in m/s and the limit in km/h: 26 m/s is 93.6, above the default 90. Drive is cut
    // only when the throttle pushes the way the vehicle moves, so opposite throttle can still slow
    // it.
    const bool tooFast = std::fabs(speed) * 3.6f > maxSpeed && (speed > 0) == (throttle > 0);
    // The total is shared out: 6000 N over two driven wheels is 3000 N each. The test for 0 avoids
    // dividing by zero.
    const float force = tooFast || driven == 0 ? 0.0f : throttle * maxDriveForce / float(driven);
    for (int i = 0; i < v.getNumWheels() && i < int(wheels.size()); ++i) {
        float b = brake * maxBrakeForce;
        if (wheels[i].handbrake) b = std::max(b, hand * maxHandbrakeForce);
        // Any braking on a wheel cuts its drive altogether, so a handbrake on the rear wheels
        // leaves driven front wheels pulling.
        v.applyEngineForce(wheels[i].driven && b <= 0.0f ? force : 0.0f, i);
        v.setBrake(b * dt, i); // Bullet takes the brake as the largest impulse of one step
        v.setSteeringValue(wheels[i].steered ? glm::radians(maxSteerAngle) * steer : 0.0f, i);
    }
    // Runs after the loop because Bullet uses the forces, brakes and steering set on the wheels
    // during this update.
    v.updateVehicle(dt);
    m.spinWheels(wheels, speed, dt);
}

void TouchVehicleController::lateUpdate() { impl_->placeVisuals(wheels); }

} // namespace platform
