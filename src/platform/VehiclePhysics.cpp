#include "platform/VehiclePhysics.hpp"

#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Physics.hpp"
#include "platform/Textures.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RaycastCar.hpp"
#include "platform/physics/Shapes.hpp"



#include <algorithm>
#include <cmath>

namespace platform {

bool VehiclePhysics::showMobileControllerChangerButtons = false;

void VehiclePhysics::resetStatics() { showMobileControllerChangerButtons = false; }

namespace {

constexpr float gravity = 9.81f;
constexpr float airDensity = 1.2f;

float approach(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

bool finiteInput(float v) { return std::isfinite(v); }

} // namespace

struct VehiclePhysics::Impl : RaycastCar {
    Ref<AudioSource> sound;
    bool started = false;
    bool anchored = false;  // the hold has taken its spot
    btVector3 anchor{0, 0, 0};
};

VehiclePhysics::VehiclePhysics() : impl_(std::make_unique<Impl>()) {}
VehiclePhysics::~VehiclePhysics() = default;

void VehiclePhysics::start() {
    Impl& m = *impl_;
    m.setup(gameObject(), "VehiclePhysics", wheels);
    if (auto* src = gameObject().getComponent<AudioSource>()) {
        m.sound = src;
        src->loop = true;
        if (src->clip && !src->isPlaying()) src->play();
    }
    m.started = true;
    layout();
}

void VehiclePhysics::layout() {
    const float W = float(Screen::width()), H = float(Screen::height());
    gasRect = {0.88f * W, 0.60f * H, 0.10f * W, 0.32f * H};
    brakeRect = {0.76f * W, 0.70f * H, 0.10f * W, 0.22f * H};
    leftRect = {0.02f * W, 0.70f * H, 0.10f * W, 0.22f * H};
    rightRect = {0.14f * W, 0.70f * H, 0.10f * W, 0.22f * H};
    handbrakeRect = {0.76f * W, 0.53f * H, 0.10f * W, 0.14f * H};
    const float side = 0.22f * W;
    wheelRect = {0.03f * W, H - 0.03f * W - side, side, side};
    laidOut_ = true;
}

void VehiclePhysics::onDisable() { impl_->detach(); }

int VehiclePhysics::wheelsOnGround() const { return impl_->wheelsOnGround(); }

// ---- input ----

namespace {
struct Finger {
    int id;
    glm::vec2 gui; // GUI pixels
    bool began, ended;
};

std::vector<Finger> fingers() {
    Input& in = Engine::current().input();
    const float H = float(Screen::height());
    std::vector<Finger> out;
    for (const Touch& t : in.touches())
        out.push_back(Finger{t.fingerId, {t.position.x, H - t.position.y}, t.phase == TouchPhase::Began,
                             t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled});
    // A desktop mouse acts as one more finger when no touch is down.
    if (out.empty() && (in.getMouseButton(0) || in.getMouseButtonUp(0))) {
        const glm::vec2 p = in.mousePosition();
        out.push_back(Finger{-1, {p.x, H - p.y}, in.getMouseButtonDown(0), in.getMouseButtonUp(0)});
    }
    return out;
}

float directionDegrees(glm::vec2 from, glm::vec2 to) {
    // Clockwise from straight up on screen (GUI y grows downward).
    return glm::degrees(std::atan2(to.x - from.x, from.y - to.y));
}
} // namespace

void VehiclePhysics::readMobileControls(float& steer, float& gas, float& brake, float& hand) {
    if (!mobileControls || !laidOut_) return;
    const bool buttons = !useAccelerometerForSteer && !steeringWheelControl;
    float left = 0, right = 0;
    for (const Finger& f : fingers()) {
        if (f.ended) continue;
        if (gasRect.contains(f.gui)) gas = 1.0f;
        if (brakeRect.contains(f.gui)) brake = 1.0f;
        if (buttons && leftRect.contains(f.gui)) left = 1.0f;
        if (buttons && rightRect.contains(f.gui)) right = 1.0f;
        if (buttons && handbrakeRect.contains(f.gui)) hand = 1.0f;
    }
    if (useAccelerometerForSteer) {
        const float d = Engine::current().input().acceleration().x - tiltNeutral_;
        const float beyond = std::max(0.0f, std::fabs(d) - tiltDeadZone);
        steer += std::copysign(beyond, d) * tiltMultiplier;
    } else if (steeringWheelControl) {
        steer += wheelAngle_ / wheelMaxAngle;
    } else {
        steer += right - left;
    }
}

void VehiclePhysics::readPlayerInput() {
    Input& in = Engine::current().input();
    float steer = in.getAxis("Horizontal");
    const float v = in.getAxis("Vertical");
    float gas = std::max(0.0f, v), brake = std::max(0.0f, -v);
    float hand = std::max(in.getAxis("Jump"), in.getKey(Key::Space) ? 1.0f : 0.0f);
    readMobileControls(steer, gas, brake, hand);
    inSteer_ = std::clamp(steer, -1.0f, 1.0f);
    inGas_ = std::clamp(gas, 0.0f, 1.0f);
    inBrake_ = std::clamp(brake, 0.0f, 1.0f);
    inHandbrake_ = std::clamp(hand, 0.0f, 1.0f);
}

// The device's sideways tilt when tilt steering begins is its neutral.
void VehiclePhysics::noteTiltMode() {
    if (useAccelerometerForSteer && !wasTilt_) tiltNeutral_ = Engine::current().input().acceleration().x;
    wasTilt_ = useAccelerometerForSteer;
}

void VehiclePhysics::update() {
    noteTiltMode();
    // The on-screen wheel follows the finger that grabbed it, turning by its change of direction.
    const glm::vec2 centre = wheelRect.center();
    const auto fs = fingers();
    auto held = std::find_if(fs.begin(), fs.end(), [&](const Finger& f) { return f.id == wheelFinger_; });
    if (!steeringWheelControl || !mobileControls) wheelFinger_ = -2;
    else {
        if (wheelFinger_ != -2 && (held == fs.end() || held->ended)) wheelFinger_ = -2;
        else if (wheelFinger_ != -2 && glm::length(held->gui - centre) > 0.1f * wheelRect.width) {
            const float a = directionDegrees(centre, held->gui);
            float d = a - wheelLastAngle_;
            if (d > 180.0f) d -= 360.0f;
            if (d < -180.0f) d += 360.0f;
            wheelAngle_ = std::clamp(wheelAngle_ + d, -wheelMaxAngle, wheelMaxAngle);
            wheelLastAngle_ = a;
        }
        // A new finger may take the wheel in the frame the last one let go.
        if (wheelFinger_ == -2)
            for (const Finger& f : fs)
                if (f.began && !f.ended && wheelRect.contains(f.gui)) {
                    wheelFinger_ = f.id;
                    wheelLastAngle_ = directionDegrees(centre, f.gui);
                    break;
                }
    }
    if (wheelFinger_ == -2) wheelAngle_ = approach(wheelAngle_, 0.0f, wheelReturnSpeed * Time::deltaTime());
    updateEngineSound();
}

// ---- the simulation ----

namespace {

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
    noteTiltMode();
    if (!autopilot_ && canControl) readPlayerInput();
    step();
}

void VehiclePhysics::step() {
    Impl& m = *impl_;
    btRigidBody& body = *m.chassis;
    btRaycastVehicle& v = *m.vehicle;
    const float dt = Time::fixedDeltaTime();
    float steerIn = 0, gasIn = 0, brakeIn = 0, handIn = 0;
    if (canControl) {
        if (autopilot_) {
            steerIn = finiteInput(autopilotSteer) ? std::clamp(autopilotSteer, -1.0f, 1.0f) : 0.0f;
            gasIn = finiteInput(autopilotThrottle) ? std::clamp(autopilotThrottle, 0.0f, 1.0f) : 0.0f;
            brakeIn = finiteInput(autopilotBrake) ? std::clamp(autopilotBrake, 0.0f, 1.0f) : 0.0f;
        } else {
            steerIn = inSteer_;
            gasIn = inGas_;
            brakeIn = inBrake_;
            handIn = inHandbrake_;
        }
    }
    throttle_ = gasIn;
    brake_ = brakeIn;
    const glm::vec3 fwd = toGlm(body.getWorldTransform().getBasis().getColumn(2));
    const float speed = glm::dot(toGlm(body.getLinearVelocity()), fwd);
    speedKmh_ = speed * 3.6f;

    // Braking to a stop engages reverse; gas while reversing brakes, then goes forward.
    if (gear_ > 0 && brakeIn > 0.1f && gasIn < 0.1f && speedKmh_ < 1.0f) gear_ = -1;
    else if (gear_ < 0 && gasIn > 0.1f && speedKmh_ > -1.0f) gear_ = 1;
    const float drive = gear_ > 0 ? gasIn : brakeIn;
    const float pedalBrake = gear_ > 0 ? brakeIn : gasIn;

    float radius = 0.0f;
    int driven = 0;
    for (auto& w : wheels)
        if (w.driven) {
            radius += w.radius;
            ++driven;
        }
    radius = driven > 0 ? radius / float(driven) : 0.5f;
    const int gears = int(gearRatios.size());
    gear_ = gear_ > 0 ? std::clamp(gear_, 1, std::max(1, gears)) : -1;
    float axle = finalDrive;
    if (governedSpeed > 0.0f && gears > 0 && gearRatios.back() > 0.0f)
        axle = maxRpm * 6.2831853f / 60.0f * radius / (governedSpeed / 3.6f) / gearRatios.back();
    auto ratioOf = [&](int g) { return (g > 0 ? (gears > 0 ? gearRatios[g - 1] : 1.0f) : reverseRatio) * axle; };
    const float wheelRpm = std::fabs(speed) / std::max(0.05f, radius) * 60.0f / 6.2831853f;
    shiftTimer_ = std::max(0.0f, shiftTimer_ - dt);
    if (gear_ > 0 && shiftTimer_ <= 0.0f) {
        if (wheelRpm * ratioOf(gear_) > upshiftRpm && gear_ < gears && drive > 0.05f) {
            ++gear_;
            shiftTimer_ = shiftTime;
        } else if (gear_ > 1 && wheelRpm * ratioOf(gear_) < downshiftRpm) {
            --gear_;
            shiftTimer_ = 0.5f * shiftTime;
        }
    }
    const float ratio = ratioOf(gear_);
    // Below idle the clutch slips: the engine keeps idling and pulls with its idle torque.
    const float engineRpm = std::max(idleRpm, wheelRpm * ratio);
    rpm_ = glm::mix(rpm_, shiftTimer_ > 0.0f ? rpm_ : engineRpm + drive * 150.0f * (engineRpm <= idleRpm), 0.3f);
    measureLoad();
    const float scale = referenceMass > 0.0f ? load_ : 1.0f;
    float force = torqueAt(torqueCurve, engineRpm, maxRpm) * drive * ratio * drivetrainEfficiency / radius * scale;
    if (shiftTimer_ > 0.0f || !std::isfinite(force)) force = 0.0f;
    if (gear_ < 0) force = -force;

    holding_ = drive < 0.05f && std::fabs(speedKmh_) < holdSpeed;
    const float n = float(std::max<std::size_t>(1, wheels.size()));
    const float holdForce = rb().mass * gravity / n;
    for (int i = 0; i < v.getNumWheels() && i < int(wheels.size()); ++i) {
        float brake = pedalBrake * brakeForce * scale;
        if (wheels[i].handbrake) brake = std::max(brake, handIn * handbrakeForce * scale);
        if (holding_) brake = std::max(brake, holdForce);
        const float engine = wheels[i].driven && brake <= 0.0f ? force / float(driven) : 0.0f;
        v.applyEngineForce(engine, i);
        // Bullet takes the brake as the largest rolling-friction impulse of one step.
        v.setBrake(brake * dt, i);
    }

    const float fade = std::clamp(std::fabs(speedKmh_) / std::max(1.0f, steerFadeSpeed), 0.0f, 1.0f);
    const float lock = glm::radians(glm::mix(maxSteerAngle, minSteerAngle, fade));
    steer_ = approach(steer_, std::clamp(steerIn, -1.0f, 1.0f), steerSpeed * dt);
    for (int i = 0; i < v.getNumWheels() && i < int(wheels.size()); ++i)
        v.setSteeringValue(wheels[i].steered ? steer_ * lock : 0.0f, i);

    v.updateVehicle(dt);
    m.spinWheels(wheels, speed, dt);
    applyBodyForces();
}

RigidBody& VehiclePhysics::rb() const { return *impl_->rb.get(); }

// The weight on the wheels (the truck and what it carries), as a fraction of the reference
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

// Held: Bullet's wheel brakes only resist motion step by step, so a held truck would creep
// (downhill on a slope, and under a settled load even on the flat). The hold brake therefore
// keeps the truck at the spot where it came to rest: the truck's own downhill pull is carried,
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
    const btVector3 pos = body.getCenterOfMassPosition();
    const btVector3 vel = body.getLinearVelocity();
    // The spot is taken once the truck has come to rest on its springs; until then it moves
    // with the truck (a creep is far slower than a settling bounce).
    if (!m.anchored || tangential(vel).length() > 0.05f || (pos - m.anchor).length() > 0.5f) {
        m.anchored = true;
        m.anchor = pos;
    }
    constexpr float back = 2.0f; // 1/s: how fast a displacement is taken back
    body.setLinearVelocity(vel - tangential(vel) - tangential(pos - m.anchor) * back);
    body.applyCentralForce(-tangential(body.getGravity()) * rb().mass);
}

void VehiclePhysics::lateUpdate() { updateWheelVisuals(); }

void VehiclePhysics::updateWheelVisuals() { impl_->placeVisuals(wheels); }

void VehiclePhysics::updateEngineSound() {
    AudioSource* src = impl_->sound.get();
    if (!src) return;
    const float t = std::clamp((rpm_ - idleRpm) / std::max(1.0f, maxRpm - idleRpm), 0.0f, 1.2f);
    src->setPitch(0.6f + 0.9f * t);
}

void VehiclePhysics::reset() {
    impl_->resetUpright(transform());
    impl_->anchored = false;
    gear_ = 1;
    steer_ = 0;
    shiftTimer_ = 0;
    speedKmh_ = 0;
}

// ---- mobile controls ----

TextureId VehiclePhysics::wheelTexture() {
    if (TextureId id = Textures::find("steering-wheel")) return id;
    constexpr int size = 128;
    std::vector<std::uint8_t> px(size * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dx, -dy); // 0 at the top, clockwise
            bool rim = r > 0.78f && r < 0.96f;
            bool hub = r < 0.22f;
            bool spoke = false;
            for (float s : {1.5708f, -1.5708f, 3.1416f}) {
                float d = std::fabs(std::remainder(a - s, 6.2831853f));
                spoke = spoke || (r < 0.8f && d * r < 0.07f);
            }
            const bool mark = rim && std::fabs(a) < 0.12f;
            std::uint8_t* p = &px[(y * size + x) * 4];
            if (mark) p[0] = 220, p[1] = 40, p[2] = 30, p[3] = 255;
            else if (rim || hub || spoke) p[0] = p[1] = p[2] = std::uint8_t(hub ? 70 : 40), p[3] = 255;
        }
    return Textures::create("steering-wheel", size, size, std::move(px));
}

void VehiclePhysics::drawControls() {
    Gui& g = Gui::current();
    const float font = 0.035f * float(Screen::height());
    const glm::vec4 idle{0.1f, 0.1f, 0.1f, 0.45f}, lit{0.95f, 0.75f, 0.2f, 0.75f}, text{1, 1, 1, 0.95f};
    g.drawRect(gasRect, inGas_ > 0.5f ? lit : idle, 12.0f);
    g.label(gasRect, "GAS", font, text);
    g.drawRect(brakeRect, inBrake_ > 0.5f ? lit : idle, 12.0f);
    g.label(brakeRect, "BRAKE", font, text);
    if (!useAccelerometerForSteer && !steeringWheelControl) {
        g.drawRect(leftRect, inSteer_ < -0.5f ? lit : idle, 12.0f);
        g.label(leftRect, "<", font * 1.6f, text);
        g.drawRect(rightRect, inSteer_ > 0.5f ? lit : idle, 12.0f);
        g.label(rightRect, ">", font * 1.6f, text);
        // The parking-brake sign: a P in a ring.
        g.drawRect(handbrakeRect, inHandbrake_ > 0.5f ? lit : idle, 12.0f);
        g.circle(handbrakeRect.center(), 0.34f * std::min(handbrakeRect.width, handbrakeRect.height), text, 0.1f * font);
        g.label(handbrakeRect, "P", font * 1.2f, text);
    } else if (steeringWheelControl && !useAccelerometerForSteer) {
        const glm::mat3 saved = g.matrix();
        g.rotateAroundPivot(wheelAngle_, wheelRect.center());
        g.drawTexture(wheelRect, wheelTexture());
        g.setMatrix(saved);
    }
}

void VehiclePhysics::onGui() {
    if (mobileControls && canControl && laidOut_) drawControls();
    if (guiPassHook && showMobileControllerChangerButtons && canControl) guiPassHook(*this);
    noteTiltMode();
}

} // namespace platform
