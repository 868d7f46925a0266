#include "platform/physics/RaycastCar.hpp"

#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Shapes.hpp"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float gravity = 9.81f;

// Wheel rays see solid bodies other than the car itself (never triggers).
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Closest : btCollisionWorld::ClosestRayResultCallback {
            Closest(const btVector3& a, const btVector3& b, const btCollisionObject* s)
                : ClosestRayResultCallback(a, b), self(s) {
                m_collisionFilterGroup = physics_groups::dynamic;
                m_collisionFilterMask = physics_groups::solid;
                m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            }
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return proxy->m_clientObject != self && ClosestRayResultCallback::needsCollision(proxy);
            }
            const btCollisionObject* self;
        } cb(from, to, self_);
        world_.rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
        if (!body || !body->hasContactResponse()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btRigidBody*>(body);
    }

private:
    btDynamicsWorld& world_;
    const btCollisionObject* self_;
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
