#include "platform/physics/RaycastCar.hpp"

#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Shapes.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float gravity = 9.81f;

// Leaves further than this from the first ray's box are not gathered.
constexpr btScalar reach = 12;
// A ray must lie this far inside the gathered box to be cast against what was gathered.
constexpr btScalar inside = 0.5f;

struct Closest : btCollisionWorld::ClosestRayResultCallback {
    Closest(const btVector3& a, const btVector3& b, const btCollisionObject* s) : ClosestRayResultCallback(a, b), self(s) {
        m_collisionFilterGroup = physics_groups::dynamic;
        m_collisionFilterMask = physics_groups::solid;
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
    }
    const btCollisionObject* self;
};

} // namespace

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    Closest cb(from, to, self_);
    if (!castGathered(from, to, cb)) world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
}

void WheelRaycaster::gather(const btVector3& lo, const btVector3& hi) {
    gathered_ = true;
    leaves_.clear();
    // The physics world's broadphase is always Bullet's tree of boxes (see PhysicsWorld).
    auto* bp = static_cast<btDbvtBroadphase*>(world_.getBroadphase());
    boxLo_ = lo - btVector3(reach, reach, reach);
    boxHi_ = hi + btVector3(reach, reach, reach);
    const btDbvtVolume box = btDbvtVolume::FromMM(boxLo_, boxHi_);
    // The moving set first, then the fixed one; each walked as a ray's walk goes (the second
    // child first), so the leaves come in the order a ray meets them.
    for (const btDbvt& set : bp->m_sets) {
        if (!set.m_root) continue;
        stack_.assign(1, set.m_root);
        while (!stack_.empty()) {
            const btDbvtNode* n = stack_.back();
            stack_.pop_back();
            if (!Intersect(n->volume, box)) continue;
            if (n->isinternal()) {
                stack_.push_back(n->childs[0]);
                stack_.push_back(n->childs[1]);
            } else {
                leaves_.push_back(n);
            }
        }
    }
}

// Bullet's ray test (btCollisionWorld::rayTest through btDbvtBroadphase::rayTest) over the
// gathered leaves; false when the ray is not one of a batch's.
bool WheelRaycaster::castGathered(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb) {
    if (!batching_) return false;
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    if (!gathered_) gather(lo, hi);
    for (int k = 0; k < 3; ++k)
        if (lo[k] < boxLo_[k] + inside || hi[k] > boxHi_[k] - inside) return false;
    btVector3 dir = to - from;
    dir.normalize();
    const btVector3 inverse(dir[0] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[0],
                            dir[1] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[1],
                            dir[2] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / dir[2]);
    const unsigned int signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
    const btScalar lambdaMax = dir.dot(to - from);
    btTransform fromT, toT;
    fromT.setIdentity();
    fromT.setOrigin(from);
    toT.setIdentity();
    toT.setOrigin(to);
    for (const btDbvtNode* leaf : leaves_) {
        const btVector3 bounds[2] = {leaf->volume.Mins(), leaf->volume.Maxs()};
        btScalar tmin = 1.0f;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, lambdaMax)) continue;
        if (cb.m_closestHitFraction == btScalar(0.0f)) break; // Bullet tests no further either
        const btBroadphaseProxy* proxy = static_cast<btDbvtProxy*>(leaf->data);
        auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (cb.needsCollision(co->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(fromT, toT, co, co->getCollisionShape(), co->getWorldTransform(), cb);
    }
    return true;
}

namespace {

// A car's wheel rays as one batch, for one step of its vehicle.
struct WheelBatch {
    explicit WheelBatch(WheelRaycaster* r) : caster(r) {
        if (caster) caster->beginWheels();
    }
    ~WheelBatch() {
        if (caster) caster->endWheels();
    }
    WheelRaycaster* caster;
};

} // namespace

bool RaycastCar::setup(GameObject& owner, const char* component, const std::vector<VehicleWheel>& wheels) {
    rb = owner.getComponent<RigidBody>();
    if (!rb) Debug::logError(std::string(component) + " on '" + owner.name + "' needs a RigidBody on the same object");
    else rb->canSleep = false;
    if (wheels.size() < 3) Debug::logError(std::string(component) + " on '" + owner.name + "' has fewer than 3 wheels");
    rest.clear();
    visualRest.clear();
    for (auto& w : wheels) {
        GameObject* v = w.visual.get();
        rest.push_back(v ? v->transform().localPosition : w.position);
        visualRest.push_back(v ? v->transform().localRotation : glm::quat(1, 0, 0, 0));
    }
    spin.assign(wheels.size(), 0.0f);
    return rb.valid();
}

void RaycastCar::detach() {
    vehicle.reset();
    raycaster.reset();
    chassis = nullptr;
}

bool RaycastCar::attach(const std::vector<VehicleWheel>& wheels, const SuspensionSettings& s) {
    PhysicsWorld* world = PhysicsWorld::current();
    RigidBody* body = rb.get();
    btRigidBody* b = world && body ? world->bodyOf(*body) : nullptr;
    if (!b) {
        detach();
        return false;
    }
    if (b != chassis || !vehicle) {
        chassis = b;
        raycaster = std::make_unique<WheelRaycaster>(world->world(), b);
        btRaycastVehicle::btVehicleTuning tuning;
        const float k = std::max(1.0f, s.stiffness);
        tuning.m_suspensionStiffness = k;
        tuning.m_suspensionCompression = s.dampingCompression * 2.0f * std::sqrt(k);
        tuning.m_suspensionDamping = s.dampingRelaxation * 2.0f * std::sqrt(k);
        tuning.m_maxSuspensionTravelCm = s.travel * 100.0f;
        tuning.m_frictionSlip = s.grip;
        // Well above a wheel's share of the loaded car's weight.
        tuning.m_maxSuspensionForce = 2.0f * body->mass * gravity;
        vehicle = std::make_unique<btRaycastVehicle>(tuning, b, raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        for (std::size_t i = 0; i < wheels.size() && i < rest.size(); ++i) {
            const glm::vec3 mount = rest[i] + glm::vec3(0, s.restLength, 0) - body->centerOfMass;
            btWheelInfo& w = vehicle->addWheel(toBt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0), s.restLength,
                                               wheels[i].radius, tuning, wheels[i].steered);
            w.m_rollInfluence = s.rollInfluence;
        }
        vehicle->resetSuspension();
    }
    b->setActivationState(DISABLE_DEACTIVATION);
    return !b->isKinematicObject();
}

// A load riding on the car is part of its body (see PhysicsWorld::carrying): the body is
// heavier and centred between car and load. Bullet's vehicle would then spring, damp and grip
// for the whole mass from that centre, and ride and steer otherwise than the car that carries
// a load lying on its bed. So the step runs on the car as if alone (its own mass, inertia and
// centre, moving as it does), and the impulses it gave are then given to the whole body, as the
// bed would pass them on to the load.
void RaycastCar::update(float dt) {
    const WheelBatch rays(raycaster.get());
    PhysicsWorld* world = PhysicsWorld::current();
    btScalar ownMass = 0;
    btVector3 ownInertia;
    btRigidBody& b = *chassis;
    if (!world || !rb.get() || !world->carrying(*rb.get(), loadShift, ownMass, ownInertia)) {
        loadShift.setZero();
        vehicle->updateVehicle(dt);
        return;
    }
    const btTransform whole = b.getCenterOfMassTransform();
    const btVector3 v = b.getLinearVelocity(), w = b.getAngularVelocity();
    const btScalar mass = 1 / b.getInvMass();
    const btVector3 inertia = b.getLocalInertia();
    btTransform own = whole;
    own.setOrigin(ownCentre());
    const btVector3 toOwn = own.getOrigin() - whole.getOrigin();
    const btVector3 ownVelocity = b.getVelocityInLocalPoint(toOwn);
    b.setMassProps(ownMass, ownInertia);
    b.setCenterOfMassTransform(own);
    b.setLinearVelocity(ownVelocity);
    vehicle->updateVehicle(dt);
    const btVector3 impulse = (b.getLinearVelocity() - ownVelocity) * ownMass;
    const btVector3 turn = b.getInvInertiaTensorWorld().inverse() * (b.getAngularVelocity() - w);
    b.setMassProps(mass, inertia);
    b.setCenterOfMassTransform(whole);
    b.setLinearVelocity(v);
    b.setAngularVelocity(w);
    b.applyImpulse(impulse, toOwn);
    b.applyTorqueImpulse(turn);
}

int RaycastCar::wheelsOnGround() const {
    if (!vehicle) return 0;
    int n = 0;
    for (int i = 0; i < vehicle->getNumWheels(); ++i)
        n += vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    return n;
}

void RaycastCar::spinWheels(const std::vector<VehicleWheel>& wheels, float speed, float dt) {
    for (std::size_t i = 0; i < spin.size() && i < wheels.size(); ++i)
        spin[i] = std::fmod(spin[i] + speed / std::max(0.05f, wheels[i].radius) * dt, 6.2831853f);
}

void RaycastCar::placeVisuals(const std::vector<VehicleWheel>& wheels) {
    for (std::size_t i = 0; i < wheels.size() && i < rest.size(); ++i) {
        GameObject* vis = wheels[i].visual.get();
        if (!vis) continue;
        float drop = 0.0f, steer = 0.0f;
        if (vehicle && int(i) < vehicle->getNumWheels()) {
            const btWheelInfo& w = vehicle->getWheelInfo(int(i));
            drop = float(w.m_raycastInfo.m_suspensionLength - w.getSuspensionRestLength());
            steer = float(w.m_steering);
        }
        vis->transform().localPosition = rest[i] - glm::vec3(0, drop, 0);
        vis->transform().localRotation = glm::angleAxis(steer, glm::vec3(0, 1, 0)) *
                                         glm::angleAxis(spin[i], glm::vec3(1, 0, 0)) * visualRest[i];
    }
}

void RaycastCar::resetUpright(Transform& t) {
    RigidBody* body = rb.get();
    if (!body) return;
    glm::vec3 f = t.forward();
    f.y = 0.0f;
    const float yaw = glm::length(f) > 1e-4f ? std::atan2(f.x, f.z) : 0.0f;
    body->teleport(t.position() + glm::vec3(0, 0.5f, 0), glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
    if (vehicle) vehicle->resetSuspension();
}

} // namespace platform
