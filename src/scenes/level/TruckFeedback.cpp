/*
 * Watches the truck's contacts and speed and turns them into effects. A crash comes either from a
 * contact with a tagged object or from a sudden loss of speed between fixed steps, and both go
 * through crash(), whose quiet time lets one knock show once. update() runs that time down,
 * switches the tail lights and raises dust. The camera, the puffs and the sound are each optional,
 * and a missing one is skipped.
 */
#include "scenes/level/TruckFeedback.hpp"

#include "scenes/level/ChaseCamera.hpp"
#include "scenes/level/LevelScenery.hpp"
#include "scenes/level/Puffs.hpp"
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/VehiclePhysics.hpp"

#include <algorithm>
#include <cmath>

namespace game {
using namespace platform;

void TruckFeedback::start() {
    body_ = gameObject().getComponent<RigidBody>();
    vehicle_ = gameObject().getComponent<VehiclePhysics>();
    if (MeshRenderer* r = tailLights.get()) {
        // The truck gets a material of its own, kept so that update() can change its colour and
        // glow.
        tailLook_ = std::make_shared<Material>();
        tailLook_->name = "tail lights";
        tailLook_->color = tailDim;
        r->setMaterial(tailLook_);
    }
}

void TruckFeedback::onCollisionEnter(const Collision& c) {
    const std::string& tag = c.tag();
    if (tag != "Traffic" && tag != "TrafficCar" && tag != "crashed") return;
    // Kept before crash() is called, so the first hit is remembered even when the quiet time hides
    // its effects.
    if (firstHit_.empty()) {
        firstHit_ = tag;
        firstHitTime_ = Time::time();
    }
    const glm::vec3 self = transform().position();
    const glm::vec3 other = c.other ? c.other->transform().position() : self + transform().forward() * 3.0f;
    const float speed = vehicle_ ? std::fabs(vehicle_->speedKmh()) / 3.6f : 0.0f;
    // A slow touch still counts as a hardKnock. The effects start halfway between the two objects,
    // 1 m up.
    crash(std::max(speed, hardKnock), glm::mix(self, other, 0.5f) + glm::vec3(0, 1.0f, 0));
}

void TruckFeedback::fixedUpdate() {
    RigidBody* b = body_.get();
    if (!b || !b->simulated()) return;
    const glm::vec3 v = b->velocity(), p = transform().position();
    // A stop within one step, unless the truck was put somewhere (a reset, a new start).
    const bool moved = glm::distance(p, lastPosition_) > glm::length(lastVelocity_) * Time::deltaTime() * 3.0f + 1.0f;
    // Compares speeds and not directions, so a sharp turn at steady speed loses nothing.
    const float lost = glm::length(lastVelocity_) - glm::length(v);
    if (measured_ && !moved && lost > hardKnock) crash(lost, p + transform().forward() * 3.0f + glm::vec3(0, 1.0f, 0));
    lastVelocity_ = v;
    lastPosition_ = p;
    measured_ = true;
}

void TruckFeedback::crash(float strength, glm::vec3 at) {
    // One impact can arrive both as a contact and as lost speed; the second report within 0.8 s is
    // dropped and not counted.
    if (quiet_ > 0) return;
    quiet_ = 0.8f;
    ++crashes_;
    if (GameObject* cam = GameObject::find("ChaseCamera"))
        if (auto* chase = cam->getComponent<ChaseCamera>()) chase->jolt(std::clamp(strength * 0.04f, 0.15f, 0.7f));
    if (Puffs* puffs = Puffs::find()) {
        // Out past both sides of the truck, where the chase camera behind it sees them.
        const glm::vec3 side = glm::normalize(glm::cross(transform().forward(), glm::vec3(0, 1, 0)));
        // Sparks for each side: a strength of 4 gives 8, and from 10 up it stays at 20, so at most
        // 40 of the pool go at once.
        const int count = std::clamp(int(strength * 2.0f), 8, 20);
        for (float s : {-1.0f, 1.0f})
            puffs->burst(Puffs::Kind::Spark, at + side * (1.2f * s), side * (4.0f * s) + glm::vec3(0, 4.0f, 0), count, 2.5f);
        puffs->burst(Puffs::Kind::Dust, at - glm::vec3(0, 0.8f, 0), glm::vec3(0), 6, 1.5f);
    }
    if (AudioSource* s = effects.get()) {
        s->volume = std::clamp(strength / 12.0f, 0.4f, 1.0f);
        s->play();
    }
}

void TruckFeedback::update() {
    const float dt = Time::deltaTime();
    // Runs before the vehicle check, so the quiet time ends even without a vehicle.
    quiet_ = std::max(0.0f, quiet_ - dt);
    VehiclePhysics* v = vehicle_.get();
    if (!v) return;
    braking_ = v->brake() > 0.05f || v->handbrake() > 0.05f;
    if (tailLook_) {
        tailLook_->color = braking_ ? tailLit : tailDim;
        tailLook_->unlit = braking_; // a lamp glows whatever the sun does
    }
    if (gameObject().engine().drawsFrames()) raiseDust(*v, dt); // dust nobody sees is none
}

void TruckFeedback::raiseDust(const VehiclePhysics& v, float dt) {
    const LevelScenery* level = LevelScenery::active();
    Puffs* puffs = Puffs::find();
    const float kmh = std::fabs(v.speedKmh());
    if (!level || !level->road() || !puffs || kmh < dustSpeed || dt <= 0) return;
    // A puff a wheel every so often, more often the faster the truck goes.
    dustClock_ += dt * kmh / 40.0f;
    if (dustClock_ < 0.06f) return;
    dustClock_ = 0;
    const RoadPath& road = *level->road();
    // A quarter of the truck's speed, backward: 36 km/h is 10 m/s and throws dust at 2.5 m/s.
    const glm::vec3 back = -transform().forward() * (kmh / 3.6f) * 0.25f;
    for (const VehicleWheel& w : v.wheels) {
        const GameObject* visual = w.visual.get();
        if (!w.driven || !visual) continue;
        const glm::vec3 at = visual->transform().position() - glm::vec3(0, w.radius * 0.8f, 0);
        float side = 0;
        // The wheels share one hint, since they are close together on the road. The search stays
        // within 40 m of it either way.
        roadHint_ = road.project(at, side, roadHint_, 40.0f);
        // The offset is from the centre line, so on a road 8 m wide a wheel raises dust from
        // beyond 4 m on either side.
        if (std::fabs(side) > road.width() * 0.5f) puffs->burst(Puffs::Kind::Dust, at, back, 1, 0.8f);
    }
}

} // namespace game
