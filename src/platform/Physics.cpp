/*
 * Forwards the calls of RigidBody, Collider and Physics to the current PhysicsWorld, which is
 * looked up on each call and may be absent. Reads use bodyOf and leave the body as it is, while
 * pushes and new velocities use bodyToMove. Without a body, velocities wait in the pending fields
 * and forces and impulses are dropped; without a world, a teleport sets the transform directly.
 * Vectors given to a RigidBody are checked for finite values before they reach Bullet.
 */
#include "platform/Physics.hpp"

#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Shapes.hpp"

namespace platform {

namespace {
btRigidBody* bodyOf(const RigidBody& rb) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->bodyOf(rb) : nullptr;
}

// A push or a new motion is the body's own: riding cargo is a free body again first.
btRigidBody* bodyToMove(const RigidBody& rb) {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->bodyToMove(rb) : nullptr;
}

// Returns true when the value was refused, so callers leave at once with the body unchanged.
bool refuse(const Component& c, const glm::vec3& v, const char* what) {
    if (finite(v)) return false;
    Debug::logError("RigidBody on '" + c.gameObject().name + "': ignored a non-finite " + what);
    return true;
}
} // namespace

void RigidBody::onEnable() {
    if (auto* w = PhysicsWorld::current()) w->bodyChanged(*this, true);
}
void RigidBody::onDisable() {
    if (auto* w = PhysicsWorld::current()) w->bodyChanged(*this, false);
}
void RigidBody::onDestroy() { onDisable(); }

bool RigidBody::simulated() const { return bodyOf(*this) != nullptr; }

bool RigidBody::riding() const {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->riding(*this);
}

void RigidBody::setKinematic(bool on) {
    // Stored on the component first, so the choice also holds while no world exists.
    kinematic_ = on;
    if (auto* w = PhysicsWorld::current()) w->setKinematic(*this, on);
}

glm::vec3 RigidBody::velocity() const {
    const btRigidBody* b = bodyOf(*this);
    return b ? toGlm(b->getLinearVelocity()) : pendingVelocity_;
}

void RigidBody::setVelocity(const glm::vec3& v) {
    if (refuse(*this, v, "velocity")) return;
    btRigidBody* b = bodyToMove(*this);
    if (!b) {
        pendingVelocity_ = v;
        return;
    }
    // Static and kinematic bodies ignore the call; the value is not put in pendingVelocity_
    // either.
    if (b->isStaticOrKinematicObject()) return;
    b->setLinearVelocity(toBt(v));
    // Bullet does not wake a sleeping body when its velocity is set, so without this the new
    // motion would not show.
    b->activate(true);
}

glm::vec3 RigidBody::angularVelocity() const {
    const btRigidBody* b = bodyOf(*this);
    return b ? toGlm(b->getAngularVelocity()) : pendingAngular_;
}

void RigidBody::setAngularVelocity(const glm::vec3& w) {
    if (refuse(*this, w, "angular velocity")) return;
    btRigidBody* b = bodyToMove(*this);
    if (!b) {
        pendingAngular_ = w;
        return;
    }
    if (b->isStaticOrKinematicObject()) return;
    b->setAngularVelocity(toBt(w));
    b->activate(true);
}

void RigidBody::addForce(const glm::vec3& f) {
    if (refuse(*this, f, "force")) return;
    btRigidBody* b = bodyToMove(*this);
    if (!b || b->isStaticOrKinematicObject()) return;
    b->applyCentralForce(toBt(f));
    b->activate(true);
}

void RigidBody::addForceAtPosition(const glm::vec3& f, const glm::vec3& point) {
    if (refuse(*this, f, "force") || refuse(*this, point, "force position")) return;
    btRigidBody* b = bodyToMove(*this);
    if (!b || b->isStaticOrKinematicObject()) return;
    // Bullet wants the point relative to the centre of mass, in world axes: a centre at (0,1,0)
    // and a point at (0,1,2) give (0,0,2), so an upward force there also turns the body.
    b->applyForce(toBt(f), toBt(point) - b->getCenterOfMassPosition());
    b->activate(true);
}

void RigidBody::addImpulse(const glm::vec3& j) {
    if (refuse(*this, j, "impulse")) return;
    btRigidBody* b = bodyToMove(*this);
    if (!b || b->isStaticOrKinematicObject()) return;
    b->applyCentralImpulse(toBt(j));
    b->activate(true);
}

void RigidBody::teleport(const glm::vec3& position, const glm::quat& rotation) {
    // A rotation of nearly zero length is refused too, since it cannot be normalized.
    if (refuse(*this, position, "position") || !finite(rotation) || glm::length(rotation) < 1e-6f) {
        Debug::logError("RigidBody on '" + gameObject().name + "': ignored a non-finite teleport");
        return;
    }
    if (auto* w = PhysicsWorld::current()) {
        w->teleport(*this, position, rotation);
        return;
    }
    transform().setPosition(position);
    transform().setRotation(glm::normalize(rotation));
}

void Collider::onEnable() {
    if (auto* w = PhysicsWorld::current()) w->colliderChanged(*this, true);
}
void Collider::onDisable() {
    if (auto* w = PhysicsWorld::current()) w->colliderChanged(*this, false);
}
void Collider::onDestroy() { onDisable(); }

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::current();
    // With no world, callers still get ordinary earth gravity along -y.
    return w ? toGlm(w->world().getGravity()) : glm::vec3(0.0f, -9.81f, 0.0f);
}

bool Physics::raycast(const glm::vec3& from, const glm::vec3& direction, float maxDistance, RaycastHit& hit) {
    PhysicsWorld* w = PhysicsWorld::current();
    // Without a world this is false and hit keeps what the caller had in it.
    return w && w->raycast(from, direction, maxDistance, hit);
}

std::uint64_t Physics::stepCount() {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->steps() : 0;
}

} // namespace platform
