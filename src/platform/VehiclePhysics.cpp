#include "platform/VehiclePhysics.hpp"

#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/physics/RaycastCar.hpp"
#include "platform/physics/Shapes.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace platform {

bool VehiclePhysics::showMobileControllerChangerButtons = false;

void VehiclePhysics::resetStatics() { showMobileControllerChangerButtons = false; }

namespace {

constexpr float gravity = 9.81f;
constexpr float airDensity = 1.2f;
constexpr float twoPi = glm::two_pi<float>();

float approach(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

float clean(float v, float lo, float hi) { return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f; }

float torqueAt(const std::vector<glm::vec2>& curve, float rpm, float maxRpm) {
    if (curve.empty() || rpm >= maxRpm) return 0.0f;
    if (rpm <= curve.front().x) return curve.front().y;
    for (std::size_t i = 1; i < curve.size(); ++i)
        if (rpm <= curve[i].x) {
            const float t = (rpm - curve[i - 1].x) / std::max(1.0f, curve[i].x - curve[i - 1].x);
            return glm::mix(curve[i - 1].y, curve[i].y, t);
        }
    return curve.back().y;
}

} // namespace

struct VehiclePhysics::Impl : RaycastCar {
    bool started = false;
    bool anchored = false;  // the hold has taken its spot
    btVector3 anchor{0, 0, 0};
};

VehiclePhysics::VehiclePhysics() : impl_(std::make_unique<Impl>()) {}
VehiclePhysics::~VehiclePhysics() = default;

void VehiclePhysics::start() {
    impl_->setup(gameObject(), "VehiclePhysics", wheels);
    sound_.attach(gameObject().getComponent<AudioSource>());
    impl_->started = true;
    controls.layout(float(Screen::width()), float(Screen::height()));
}

void VehiclePhysics::onDisable() { impl_->detach(); }

int VehiclePhysics::wheelsOnGround() const { return impl_->wheelsOnGround(); }

// ---- input ----

MobileControls::Mode VehiclePhysics::controlMode() const {
    return MobileControls::modeOf(useAccelerometerForSteer, steeringWheelControl);
}

void VehiclePhysics::readPlayerInput() {
    Input& in = Engine::current().input();
    float steer = in.getAxis("Horizontal");
    const float v = in.getAxis("Vertical");
    float gas = std::max(0.0f, v), brake = std::max(0.0f, -v);
    float hand = std::max(in.getAxis("Jump"), in.getKey(Key::Space) ? 1.0f : 0.0f);
    if (mobileControls && controls.laidOut()) controls.read(controlMode(), steer, gas, brake, hand);
    inSteer_ = std::clamp(steer, -1.0f, 1.0f);
    inGas_ = std::clamp(gas, 0.0f, 1.0f);
    inBrake_ = std::clamp(brake, 0.0f, 1.0f);
    inHandbrake_ = std::clamp(hand, 0.0f, 1.0f);
}

void VehiclePhysics::update() {
    controls.noteTilt(useAccelerometerForSteer);
    controls.updateWheel(steeringWheelControl && mobileControls, Time::deltaTime());
    controls.updateButtons(controlMode() == MobileControls::Mode::Buttons && mobileControls, Time::deltaTime());
    sound_.follow(rpm_, idleRpm, maxRpm);
}

// ---- the simulation ----

void VehiclePhysics::fixedUpdate() {
    Impl& m = *impl_;
    if (!m.started) return;
    SuspensionSettings susp;
    susp.restLength = suspensionRestLength;
    susp.travel = suspensionTravel;
    susp.stiffness = suspensionStiffness;
    susp.dampingCompression = dampingCompression;
    susp.dampingRelaxation = dampingRelaxation;
    susp.grip = tireGrip;
    susp.rollInfluence = rollInfluence;
    if (!m.attach(wheels, susp)) {
        speedKmh_ = 0;
        return;
    }
    controls.noteTilt(useAccelerometerForSteer);
    if (!autopilot_ && canControl) readPlayerInput();
    step();
}

void VehiclePhysics::step() {
    const float dt = Time::fixedDeltaTime();
    const Demand d = demand();
    throttle_ = d.gas;
    brake_ = d.brake;
    const float speed = forwardSpeed();
    speedKmh_ = speed * 3.6f;
    const Pedals pedals = chooseDirection(d);

    int driven = 0;
    const float radius = drivenWheelRadius(driven);
    const float axle = axleRatio(radius);
    const float wheelRpm = std::fabs(speed) / std::max(0.05f, radius) * 60.0f / twoPi;
    shiftGears(wheelRpm, axle, pedals.drive, dt);
    const float ratio = gearRatio(gear_, axle);
    const float engineRpm = updateRpm(wheelRpm, ratio, pedals.drive);
    measureLoad();
    const float scale = referenceMass > 0.0f ? load_ : 1.0f;
    applyBrakes(driveForce(engineRpm, ratio, pedals.drive, radius, scale), driven, pedals, d.hand, scale, dt);
    applySteering(d.steer, dt);

    impl_->update(dt);
    impl_->spinWheels(wheels, speed, dt);
    applyBodyForces();
}

// The autopilot's demands replace the player's; a vehicle that takes no control gets none.
VehiclePhysics::Demand VehiclePhysics::demand() const {
    if (!canControl) return {};
    if (!autopilot_) return {inSteer_, inGas_, inBrake_, inHandbrake_};
    return {clean(autopilotSteer, -1.0f, 1.0f), clean(autopilotThrottle, 0.0f, 1.0f), clean(autopilotBrake, 0.0f, 1.0f), 0.0f};
}

// Braking to a stop engages reverse; gas while reversing brakes, then goes forward.
VehiclePhysics::Pedals VehiclePhysics::chooseDirection(const Demand& d) {
    if (gear_ > 0 && d.brake > 0.1f && d.gas < 0.1f && speedKmh_ < 1.0f) gear_ = -1;
    else if (gear_ < 0 && d.gas > 0.1f && speedKmh_ > -1.0f) gear_ = 1;
    return gear_ > 0 ? Pedals{d.gas, d.brake} : Pedals{d.brake, d.gas};
}

float VehiclePhysics::forwardSpeed() const {
    const btRigidBody& body = *impl_->chassis;
    const glm::vec3 fwd = toGlm(body.getWorldTransform().getBasis().getColumn(2));
    return glm::dot(toGlm(body.getLinearVelocity()), fwd);
}

float VehiclePhysics::drivenWheelRadius(int& driven) const {
    float radius = 0.0f;
    driven = 0;
    for (auto& w : wheels)
        if (w.driven) {
            radius += w.radius;
            ++driven;
        }
    return driven > 0 ? radius / float(driven) : 0.5f;
}

// With a governed speed, the final drive that puts maxRpm in top gear at that speed.
float VehiclePhysics::axleRatio(float radius) const {
    if (governedSpeed > 0.0f && !gearRatios.empty() && gearRatios.back() > 0.0f)
        return maxRpm * twoPi / 60.0f * radius / (governedSpeed / 3.6f) / gearRatios.back();
    return finalDrive;
}

float VehiclePhysics::gearRatio(int gear, float axle) const {
    const int gears = int(gearRatios.size());
    return (gear > 0 ? (gears > 0 ? gearRatios[std::size_t(gear - 1)] : 1.0f) : reverseRatio) * axle;
}

// Automatic: up when the engine would pass upshiftRpm under drive, down below downshiftRpm;
// no drive while a gear changes.
void VehiclePhysics::shiftGears(float wheelRpm, float axle, float drive, float dt) {
    const int gears = int(gearRatios.size());
    gear_ = gear_ > 0 ? std::clamp(gear_, 1, std::max(1, gears)) : -1;
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    if (gear_ <= 0 || shiftTimer_ > 0.0f) return;
    const float rpm = wheelRpm * gearRatio(gear_, axle);
    if (rpm > upshiftRpm && gear_ < gears && drive > 0.05f) {
        ++gear_;
        shiftTimer_ = shiftTime;
    } else if (gear_ > 1 && rpm < downshiftRpm) {
        --gear_;
        shiftTimer_ = 0.5f * shiftTime;
    }
}

// Below idle the clutch slips: the engine keeps idling and pulls with its idle torque. The
// shown revs follow the engine's, held while a gear changes.
float VehiclePhysics::updateRpm(float wheelRpm, float ratio, float drive) {
    const float engineRpm = std::max(idleRpm, wheelRpm * ratio);
    rpm_ = glm::mix(rpm_, shiftTimer_ > 0.0f ? rpm_ : engineRpm + drive * 150.0f * (engineRpm <= idleRpm), 0.3f);
    return engineRpm;
}

// The pull at the driven wheels, N (negative in reverse).
float VehiclePhysics::driveForce(float engineRpm, float ratio, float drive, float radius, float scale) const {
    float force = torqueAt(torqueCurve, engineRpm, maxRpm) * drive * ratio * drivetrainEfficiency / radius * scale;
    if (shiftTimer_ > 0.0f || !std::isfinite(force)) force = 0.0f;
    return gear_ < 0 ? -force : force;
}

// Pedal brake, handbrake and the hold brake of a stopped vehicle; a braked wheel takes no drive.
void VehiclePhysics::applyBrakes(float force, int driven, const Pedals& p, float hand, float scale, float dt) {
    btRaycastVehicle& v = *impl_->vehicle;
    holding_ = p.drive < 0.05f && std::fabs(speedKmh_) < holdSpeed;
    const float n = float(std::max<std::size_t>(1, wheels.size()));
    const float holdForce = rb().mass * gravity / n;
    for (int i = 0; i < v.getNumWheels() && i < int(wheels.size()); ++i) {
        float brake = p.brake * brakeForce * scale;
        if (wheels[i].handbrake) brake = std::max(brake, hand * handbrakeForce * scale);
        if (holding_) brake = std::max(brake, holdForce);
        const float engine = wheels[i].driven && brake <= 0.0f ? force / float(driven) : 0.0f;
        v.applyEngineForce(engine, i);
        // Bullet takes the brake as the largest rolling-friction impulse of one step.
        v.setBrake(brake * dt, i);
    }
}

// The steering travels towards the demand at steerSpeed; its lock narrows with speed.
void VehiclePhysics::applySteering(float steer, float dt) {
    btRaycastVehicle& v = *impl_->vehicle;
    const float fade = std::clamp(std::fabs(speedKmh_) / std::max(1.0f, steerFadeSpeed), 0.0f, 1.0f);
    const float lock = glm::radians(glm::mix(maxSteerAngle, minSteerAngle, fade));
    steer_ = approach(steer_, std::clamp(steer, -1.0f, 1.0f), steerSpeed * dt);
    for (int i = 0; i < v.getNumWheels() && i < int(wheels.size()); ++i)
        v.setSteeringValue(wheels[i].steered ? steer_ * lock : 0.0f, i);
}

RigidBody& VehiclePhysics::rb() const { return *impl_->rb.get(); }

// The weight on the wheels (the vehicle and what it carries), as a fraction of the reference
// mass: measured while all wheels are on the ground, smoothed over a couple of seconds.
void VehiclePhysics::measureLoad() {
    const btRaycastVehicle& v = *impl_->vehicle;
    if (load_ <= 0.0f) load_ = referenceMass > 0.0f ? rb().mass / referenceMass : 1.0f;
    if (referenceMass <= 0.0f || wheelsOnGround() < v.getNumWheels()) return;
    float weight = 0.0f;
    for (int i = 0; i < v.getNumWheels(); ++i) weight += float(v.getWheelInfo(i).m_wheelsSuspensionForce);
    const float measured = std::clamp(weight / gravity / referenceMass, 0.2f, 5.0f);
    load_ += (measured - load_) * std::min(1.0f, Time::fixedDeltaTime() / 2.0f);
}

// Anti-roll bars, air drag, rolling resistance, and the hold on a slope.
void VehiclePhysics::applyBodyForces() {
    Impl& m = *impl_;
    btRigidBody& body = *m.chassis;
    btRaycastVehicle& v = *m.vehicle;
    const btVector3 up = body.getWorldTransform().getBasis().getColumn(1);
    const btVector3 com = body.getCenterOfMassPosition();
    const float springRate = suspensionStiffness * rb().mass; // N/m per wheel
    const int count = std::min(v.getNumWheels(), int(wheels.size()));
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j) {
            if (std::fabs(m.rest[i].z - m.rest[j].z) > 0.3f || m.rest[i].x * m.rest[j].x >= 0.0f) continue;
            const btWheelInfo& a = v.getWheelInfo(i);
            const btWheelInfo& b = v.getWheelInfo(j);
            if (!a.m_raycastInfo.m_isInContact && !b.m_raycastInfo.m_isInContact) continue;
            const float ca = float(a.getSuspensionRestLength() - a.m_raycastInfo.m_suspensionLength);
            const float cb = float(b.getSuspensionRestLength() - b.m_raycastInfo.m_suspensionLength);
            const btVector3 f = up * (antiRoll * springRate * (ca - cb));
            if (a.m_raycastInfo.m_isInContact) body.applyForce(f, a.m_raycastInfo.m_hardPointWS - com);
            if (b.m_raycastInfo.m_isInContact) body.applyForce(-f, b.m_raycastInfo.m_hardPointWS - com);
        }
    const btVector3 vel = body.getLinearVelocity();
    const btVector3 fwd = body.getWorldTransform().getBasis().getColumn(2);
    const float speed = float(vel.dot(fwd));
    btVector3 resist = -vel * (0.5f * airDensity * dragArea * float(vel.length()));
    if (!holding_ && wheelsOnGround() > 0) {
        const float roll = rollingResistance * rb().mass * gravity * std::min(1.0f, std::fabs(speed) / 0.5f);
        resist -= fwd * std::copysign(roll, speed);
    }
    body.applyCentralForce(resist);
    if (!holding_ || wheelsOnGround() < count) {
        m.anchored = false;
        return;
    }
    holdOnSlope(count);
}

// Held: Bullet's wheel brakes only resist motion step by step, so a held vehicle would creep
// (downhill on a slope, and under a settled load even on the flat). The hold brake therefore
// keeps the vehicle at the spot where it came to rest: its own downhill pull is carried,
// and its motion along the ground is set to lead back to that spot.
void VehiclePhysics::holdOnSlope(int count) {
    Impl& m = *impl_;
    btRigidBody& body = *m.chassis;
    btRaycastVehicle& v = *m.vehicle;
    btVector3 normal(0, 0, 0);
    for (int i = 0; i < count; ++i) normal += v.getWheelInfo(i).m_raycastInfo.m_contactNormalWS;
    if (normal.length2() < 1e-6f) return;
    normal.normalize();
    if (normal.y() < 0.5f) return;
    auto tangential = [&](const btVector3& x) { return x - normal * x.dot(normal); };
    const btVector3 pos = m.ownCentre(); // the vehicle's own: a load seated or let go moves the body's
    const btVector3 vel = body.getLinearVelocity();
    // The spot is taken once the vehicle has come to rest on its springs; until then it moves
    // with the vehicle (a creep is far slower than a settling bounce).
    if (!m.anchored || tangential(vel).length() > 0.05f || (pos - m.anchor).length() > 0.5f) {
        m.anchored = true;
        m.anchor = pos;
    }
    constexpr float back = 2.0f; // 1/s: how fast a displacement is taken back
    body.setLinearVelocity(vel - tangential(vel) - tangential(pos - m.anchor) * back);
    body.applyCentralForce(-tangential(body.getGravity()) * rb().mass);
}

void VehiclePhysics::lateUpdate() {
    if (Engine::current().drawsFrames()) impl_->placeVisuals(wheels);
}

void VehiclePhysics::reset() {
    impl_->resetUpright(transform());
    impl_->anchored = false;
    gear_ = 1;
    steer_ = 0;
    shiftTimer_ = 0;
    speedKmh_ = 0;
}

void VehiclePhysics::onGui() {
    // The on-screen controls are pictures only (touches are read in update): none when no frame is drawn.
    if (mobileControls && canControl && controls.laidOut() && Engine::current().drawsFrames())
        controls.draw(controlMode(), inGas_, inBrake_, inHandbrake_);
    if (guiPassHook && showMobileControllerChangerButtons && canControl) guiPassHook(*this);
    controls.noteTilt(useAccelerometerForSteer);
}

} // namespace platform
