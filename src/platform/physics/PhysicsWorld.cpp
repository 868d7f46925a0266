#include "platform/physics/PhysicsWorld.hpp"

#include "platform/physics/PhysicsEntry.hpp"

#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "platform/Platform.hpp"
#include "platform/physics/Shapes.hpp"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <glm/gtc/matrix_transform.hpp>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace platform {

namespace {
constexpr float gravityY = -9.81f;

// Bullet's pools of contact manifolds and collision algorithms are made whole up front
// (4,096 each by default: 4.2 MB, every page touched). A level has a few hundred touching
// pairs at most; past the pools Bullet allocates one at a time.
btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
} // namespace




PhysicsWorld::PhysicsWorld(Engine& engine)
    : platform_(engine.platform()), config_(std::make_unique<btDefaultCollisionConfiguration>(collisionPools())),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      ghostCallback_(std::make_unique<btGhostPairCallback>()) {
    world_->setGravity(btVector3(0, gravityY, 0));
    // Push overlapping bodies apart without adding real velocity: otherwise every resolved
    // overlap (a load settled on its bed) is a little momentum that a braked vehicle's wheels
    // swallow on one side only, and the load walks the vehicle across the ground.
    world_->getSolverInfo().m_splitImpulse = true;
    world_->getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    world_->getPairCache()->setInternalGhostPairCallback(ghostCallback_.get());
    // Only awake bodies are bounded anew each step; scenery is bounded when game code moves it.
    world_->setForceUpdateAllAabbs(false);
    // A moving body's broadphase box reaches half its size further ahead, so moving vehicles are
    // sorted against the scenery every few steps rather than every step (the
    // narrow phase still finds exactly what touches).
    static_cast<btDbvtBroadphase*>(broadphase_.get())->setVelocityPrediction(0.5f);
    platform_.physics = this;
    // Bodies and colliders that were switched on before physics was installed.
    for (auto& o : engine.objects())
        for (auto& c : o->components())
            if (c->isActiveAndEnabled()) {
                if (auto* rb = dynamic_cast<RigidBody*>(c.get())) bodyChanged(*rb, true);
                if (auto* col = dynamic_cast<Collider*>(c.get())) colliderChanged(*col, true);
            }
}

PhysicsWorld::~PhysicsWorld() {
    // Components are gone by now (the engine destroys objects before systems): touch only
    // Bullet objects here.
    for (auto& e : entries_)
        if (e->co) world_->removeCollisionObject(e->co.get());
    followed_.clear();
    moving_.clear();
    entries_.clear();
    world_->getPairCache()->setInternalGhostPairCallback(nullptr);
    if (platform_.physics == this) platform_.physics = nullptr;
}

PhysicsWorld* PhysicsWorld::current() { return Engine::hasCurrent() ? Platform::current().physics : nullptr; }

GameObject* PhysicsWorld::objectOf(const btCollisionObject* co) {
    auto* e = co ? static_cast<const Entry*>(co->getUserPointer()) : nullptr;
    return e ? e->object : nullptr;
}

// ---- registration ----

void PhysicsWorld::bodyChanged(RigidBody& rb, bool active) {
    dirty_ = true;
    std::erase(bodies_, &rb);
    if (active) {
        bodies_.push_back(&rb);
        return;
    }
    // The component may be freed before the next rebuild: forget it now.
    for (auto& e : entries_)
        if (e->rb == &rb) {
            if (auto* b = e->body()) {
                rb.pendingVelocity_ = toGlm(b->getLinearVelocity());
                rb.pendingAngular_ = toGlm(b->getAngularVelocity());
            }
            retire(*e);
        }
    rb.handle_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& c, bool active) {
    dirty_ = true;
    std::erase(colliders_, &c);
    prepared_.erase(&c); // waits for a worker still making its shape
    if (active) {
        colliders_.push_back(&c);
        prepareShape(c);
        return;
    }
    for (auto& e : entries_) {
        if (e->collider == &c) retire(*e);
        if (std::erase(e->parts, &c)) e->stale = true;
    }
    c.handle_ = nullptr;
}

RigidBody* PhysicsWorld::ownerBody(const Collider& c) const {
    for (GameObject* o = &c.gameObject(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(comp.get()))
                if (std::find(bodies_.begin(), bodies_.end(), rb) != bodies_.end()) return rb;
    return nullptr;
}

PhysicsWorld::Entry* PhysicsWorld::entryOf(const RigidBody& rb) const {
    // The built body points back at its entry: no walk over every collider in the scene.
    if (rb.handle_) {
        auto* e = static_cast<Entry*>(static_cast<btCollisionObject*>(rb.handle_)->getUserPointer());
        if (e && e->rb == &rb && !e->dead) return e;
    }
    for (auto& e : entries_)
        if (e->rb == &rb && !e->dead) return e.get();
    return nullptr;
}

btRigidBody* PhysicsWorld::bodyToMove(const RigidBody& rb) {
    btRigidBody* b = bodyOf(rb);
    if (Entry* e = b ? entryOf(rb) : nullptr) unseat(*e);
    return b;
}

btRigidBody* PhysicsWorld::bodyOf(const RigidBody& rb) {
    if (dirty_) rebuild();
    Entry* e = entryOf(rb);
    if (!e) return nullptr;
    // Only this body need follow its object now; the rest follow at the next step.
    follow(*e);
    return e->body();
}

// ---- building ----

void PhysicsWorld::remove(Entry& e) {
    unseat(e);
    unseatLoadOf(e);
    if (e.co) world_->removeCollisionObject(e.co.get());
    if (e.rb) e.rb->handle_ = nullptr;
    if (e.collider) e.collider->handle_ = nullptr;
    e.co.reset();
}

// Out of the world at once: the component (and its object) may be freed before the next rebuild.
void PhysicsWorld::retire(Entry& e) {
    remove(e);
    e.dead = true;
    e.object = nullptr;
    e.rb = nullptr;
    e.collider = nullptr;
    e.isShown = false;
}

void PhysicsWorld::addToWorld(Entry& e) {
    using namespace physics_groups;
    e.co->setUserPointer(&e);
    if (e.kind == Entry::Kind::Trigger) {
        world_->addCollisionObject(e.co.get(), trigger, dynamic | kinematic);
        return;
    }
    btRigidBody* b = e.body();
    if (b->isKinematicObject()) world_->addRigidBody(b, kinematic, dynamic | trigger);
    else if (b->isStaticObject()) world_->addRigidBody(b, fixed, dynamic);
    else world_->addRigidBody(b, dynamic, solid | trigger);
}

namespace {
btVector3 inertiaOf(const PhysicsWorld::Entry& e, float mass);

// A child placed at its body's origin, up to the float noise of the pose arithmetic (a body
// a kilometre out carries a tenth of a millimetre of it). The quaternion's components are
// compared, not its angle: 2·acos(w) turns a w one ulp below 1 into 4e-4 rad.
bool atOrigin(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    constexpr float turn = 1e-5f; // rad / 2
    constexpr float shift = 1e-3f; // m
    return t.getOrigin().length2() < shift * shift && std::fabs(q.x()) < turn && std::fabs(q.y()) < turn &&
           std::fabs(q.z()) < turn;
}
} // namespace

void PhysicsWorld::buildBody(RigidBody& rb, std::vector<Collider*> parts) {
    auto e = std::make_unique<Entry>();
    e->kind = Entry::Kind::Body;
    e->object = &rb.gameObject();
    for (GameObject* o = e->object->parent(); o; o = o->parent()) ++e->depth;
    e->rb = &rb;
    e->cargo = rb.cargo;
    glm::vec3 pos, scale;
    glm::quat rot;
    decompose(e->object->transform().worldMatrix(), pos, rot, scale);
    e->comOffset = rb.centerOfMass * scale;
    const Pose frame{pos + rot * e->comOffset, rot};
    const glm::mat4 frameInv = glm::inverse(glm::translate(glm::mat4(1.0f), frame.position) * glm::mat4_cast(rot));

    e->compound = std::make_unique<btCompoundShape>(true, int(parts.size()));
    for (Collider* c : parts) {
        if (c->shape == ColliderShape::TriangleMesh || c->shape == ColliderShape::Heightfield) {
            if (rb.mass > 0.0f) {
                Debug::logError("Collider on '" + c->gameObject().name +
                                "': triangle meshes and heightfields cannot move; use a static collider");
                continue;
            }
        }
        glm::vec3 p, s, shift;
        glm::quat r;
        decompose(frameInv * c->gameObject().transform().worldMatrix() * glm::translate(glm::mat4(1.0f), c->center),
                  p, r, s);
        btCollisionShape* shape = makeShape(*c, s, e->store, shift);
        if (!shape) continue;
        e->compound->addChildShape(toBt(Pose{p + r * shift, r}), shape);
        e->parts.push_back(c);
    }

    // A lone shape at the body's origin needs no compound: cheaper contacts, exact inertia.
    e->shape = e->compound.get();
    if (e->compound->getNumChildShapes() == 1 && atOrigin(e->compound->getChildTransform(0)))
        e->shape = e->compound->getChildShape(0);
    const bool isStatic = !(rb.mass > 0.0f);
    const float mass = isStatic ? 0.0f : rb.mass;
    const btVector3 inertia = isStatic ? btVector3(0, 0, 0) : inertiaOf(*e, mass);
    e->ownMass = mass;
    e->ownInertia = inertia;
    e->ownLinearDamping = std::clamp(rb.linearDamping, 0.0f, 1.0f);
    e->ownAngularDamping = std::clamp(rb.angularDamping, 0.0f, 1.0f);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e->shape, inertia);
    info.m_startWorldTransform = toBt(frame);
    info.m_friction = rb.friction;
    info.m_restitution = rb.restitution;
    info.m_linearDamping = e->ownLinearDamping;
    info.m_angularDamping = e->ownAngularDamping;
    auto body = std::make_unique<btRigidBody>(info);
    if (e->compound->getNumChildShapes() == 0)
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (!rb.canSleep) body->setActivationState(DISABLE_DEACTIVATION);
    if (!isStatic) {
        if (finite(rb.pendingVelocity_)) body->setLinearVelocity(toBt(rb.pendingVelocity_));
        if (finite(rb.pendingAngular_)) body->setAngularVelocity(toBt(rb.pendingAngular_));
    }
    if (rb.kinematic_ && !isStatic) {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setMassProps(0, btVector3(0, 0, 0));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(DISABLE_DEACTIVATION);
    }
    e->co = std::move(body);
    e->cur = e->prev = Pose{pos, rot};
    e->curLocal = Pose{e->object->transform().localPosition, e->object->transform().localRotation};
    notePlacement(e->object, e->chain);
    rb.handle_ = e->co.get();
    addToWorld(*e);
    entries_.push_back(std::move(e));
}

namespace {
btVector3 inertiaOf(const PhysicsWorld::Entry& e, float mass) {
    btVector3 inertia(mass, mass, mass);
    inertia *= 0.1f; // a body without colliders
    if (e.shape && (e.shape != e.compound.get() || e.compound->getNumChildShapes() > 0))
        e.shape->calculateLocalInertia(mass, inertia);
    return inertia;
}
} // namespace

// Static triangle meshes of at least this many triangles get their shape made on a worker.
constexpr std::size_t preparedTriangles = 2000;

void PhysicsWorld::prepareShape(const Collider& c) {
#ifndef __EMSCRIPTEN__ // no threads in the browser build
    if (c.shape != ColliderShape::TriangleMesh || c.triangles.size() < 3 * preparedTriangles || ownerBody(c)) return;
    glm::vec3 p, s;
    glm::quat r;
    decompose(c.gameObject().transform().worldMatrix() * glm::translate(glm::mat4(1.0f), c.center), p, r, s);
    prepared_[&c] = std::async(std::launch::async, prepareMesh, c.points, c.triangles, s);
#else
    (void)c;
#endif
}

btCollisionShape* PhysicsWorld::takePrepared(const Collider& c, glm::vec3 scale, ShapeStore& store) {
    auto it = prepared_.find(&c);
    if (it == prepared_.end()) return nullptr;
    PreparedMesh made = it->second.get();
    prepared_.erase(it);
    if (!made.shape || !made.fits(c, scale)) return nullptr; // made anew, and any fault named, below
    store = std::move(made.store);
    return made.shape;
}

void PhysicsWorld::buildLoose(Collider& c) {
    auto e = std::make_unique<Entry>();
    e->kind = c.isTrigger ? Entry::Kind::Trigger : Entry::Kind::Static;
    e->object = &c.gameObject();
    e->collider = &c;
    e->placed = e->object->transform().worldMatrix();
    notePlaced(*e);
    glm::vec3 p, s;
    glm::quat r;
    decompose(e->placed * glm::translate(glm::mat4(1.0f), c.center), p, r, s);
    btCollisionShape* shape = takePrepared(c, s, e->store);
    if (!shape) shape = makeStaticShape(c, s, e->store, e->shapeShift);
    if (!shape) return;
    const btTransform t = toBt(Pose{p + r * e->shapeShift, r});
    if (c.isTrigger) {
        auto ghost = std::make_unique<btPairCachingGhostObject>();
        ghost->setCollisionShape(shape);
        ghost->setWorldTransform(t);
        ghost->setCollisionFlags(ghost->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        ghost->setActivationState(DISABLE_DEACTIVATION);
        e->co = std::move(ghost);
    } else {
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape);
        info.m_startWorldTransform = t;
        info.m_friction = 0.8f;
        info.m_restitution = 0.05f;
        e->co = std::make_unique<btRigidBody>(info);
    }
    c.handle_ = e->co.get();
    addToWorld(*e);
    entries_.push_back(std::move(e));
}

void PhysicsWorld::rebuild() {
    dirty_ = false;
    std::erase_if(above_, [](const auto& kv) { return kv.second.expired(); });
    // Parts each body should have now; a trigger collider is never part of a compound.
    std::vector<std::pair<RigidBody*, std::vector<Collider*>>> wanted;
    wanted.reserve(bodies_.size());
    for (RigidBody* rb : bodies_) wanted.push_back({rb, {}});
    std::vector<Collider*> loose;
    for (Collider* c : colliders_) {
        RigidBody* owner = c->isTrigger ? nullptr : ownerBody(*c);
        if (!owner) {
            loose.push_back(c);
            continue;
        }
        for (auto& [rb, parts] : wanted)
            if (rb == owner) parts.push_back(c);
    }
    // Bodies whose parts changed, colliders that changed role, and the dead go.
    for (auto& e : entries_) {
        if (e->dead) continue;
        if (e->kind == Entry::Kind::Body) {
            auto it = std::find_if(wanted.begin(), wanted.end(), [&](auto& w) { return w.first == e->rb; });
            auto sorted = [](std::vector<Collider*> v) {
                std::sort(v.begin(), v.end());
                return v;
            };
            if (e->stale || it == wanted.end() || sorted(it->second) != sorted(e->parts)) {
                if (auto* b = e->body()) {
                    e->rb->pendingVelocity_ = toGlm(b->getLinearVelocity());
                    e->rb->pendingAngular_ = toGlm(b->getAngularVelocity());
                }
                e->dead = true;
            }
        } else if (std::find(loose.begin(), loose.end(), e->collider) == loose.end()) {
            e->dead = true;
        }
    }
    for (auto& e : entries_)
        if (e->dead) remove(*e);
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
    for (auto& [rb, parts] : wanted)
        if (!entryOf(*rb)) buildBody(*rb, parts);
    for (Collider* c : loose) {
        const bool has = std::any_of(entries_.begin(), entries_.end(), [&](auto& e) { return e->collider == c; });
        if (!has) buildLoose(*c);
    }
    // A body on a child of another body (a load on a vehicle) is posed after its parent,
    // so that writing the parent's pose does not carry the child away from its own.
    std::stable_sort(entries_.begin(), entries_.end(), [](auto& a, auto& b) { return a->depth < b->depth; });
    listEntries();
}

void PhysicsWorld::listEntries() {
    followed_.clear();
    moving_.clear();
    for (auto& e : entries_) {
        if (e->dead) continue;
        followed_.push_back(followedOf(*e));
        if (e->kind == Entry::Kind::Body) moving_.push_back(e.get());
    }
}

PhysicsWorld::Followed PhysicsWorld::followedOf(Entry& e) {
    Followed f;
    f.entry = &e;
    if (e.kind == Entry::Kind::Body) return f;
    f.object = e.own.object;
    f.parent = e.above && !e.above->links.empty() ? e.above->links.front().object : nullptr;
    f.above = e.above.get();
    f.position = e.own.position;
    f.rotation = e.own.rotation;
    f.scale = e.own.scale;
    return f;
}

void PhysicsWorld::sync() { followObjects(); }

// Objects that game code moved since the last step: bodies follow them.
void PhysicsWorld::followObjects(bool beforeStep) {
    if (dirty_) rebuild(); // the list holds no entry that went
    ++pass_;
    for (Followed& f : followed_) {
        if (!f.object) {
            follow(*f.entry, beforeStep);
        } else if (!placedAsBefore(f)) {
            place(*f.entry);
            f = followedOf(*f.entry);
        }
    }
}

bool PhysicsWorld::placedAsBefore(const Followed& f) {
    const GameObject* o = f.object;
    const Transform& t = o->transform();
    // Bit for bit: a value that reads the same but is not (0 and -0, a NaN) costs one more look
    // at its world pose, which is compared as before.
    if (std::memcmp(&t.localPosition, &f.position, sizeof f.position) != 0 ||
        std::memcmp(&t.localRotation, &f.rotation, sizeof f.rotation) != 0 ||
        std::memcmp(&t.localScale, &f.scale, sizeof f.scale) != 0)
        return false;
    const GameObject* parent = o->parent();
    Above* a = f.above;
    if (!a) return parent == nullptr;
    if (a->links.empty() || f.parent != parent) return false;
    if (a->checked != pass_) {
        a->same = samePlacement(parent, a->links);
        a->checked = pass_;
    }
    return a->same;
}

void PhysicsWorld::notePlaced(Entry& e) {
    const GameObject* o = e.object;
    const Transform& t = o->transform();
    e.own = {o, t.localPosition, t.localRotation, t.localScale};
    const GameObject* parent = o->parent();
    if (!parent) {
        e.above.reset();
        return;
    }
    // Shared with the scenery under the same parent while that still holds.
    std::weak_ptr<Above>& kept = above_[parent];
    std::shared_ptr<Above> a = kept.lock();
    if (!a || !samePlacement(parent, a->links) || (a->checked == pass_ && !a->same)) {
        a = std::make_shared<Above>();
        notePlacement(parent, a->links);
        a->checked = pass_;
        kept = a;
    }
    e.above = std::move(a);
}


// Scenery stays put: comparing the local values up the parent chain is all it costs, until
// game code moves it.
void PhysicsWorld::place(Entry& e) {
    notePlaced(e);
    const glm::mat4 m = e.object->transform().worldMatrix();
    if (m == e.placed) return;
    e.placed = m;
    glm::vec3 p, s;
    glm::quat r;
    decompose(m * glm::translate(glm::mat4(1.0f), e.collider->center), p, r, s);
    if (!finite(p) || !finite(r)) return;
    e.co->setWorldTransform(toBt(Pose{p + r * e.shapeShift, r}));
    world_->updateSingleAabb(e.co.get());
}

void PhysicsWorld::follow(Entry& entry, bool beforeStep) {
    Entry* e = &entry;
    const Transform& t = e->object->transform();
    // Riding where it was seated, under the carrier that carries it.
    if (e->inPlace && t.localPosition == e->curLocal.position && t.localRotation == e->curLocal.rotation &&
        e->object->parent() == e->carrier->object)
        return;
    // Nothing above it or on it changed since body and object last agreed.
    if (!e->chain.empty() && samePlacement(e->object, e->chain)) return;
    btRigidBody* b = e->body();
    // Drawn between steps (a sync from lateUpdate or the GUI): not a move by game code.
    if (e->isShown && t.localPosition == e->shownLocal.position && t.localRotation == e->shownLocal.rotation) return;
    const Pose now{t.position(), t.rotation()};
    if (!finite(now.position) || !finite(now.rotation)) return;
    // cur holds the pose as the transform read back after our own write; a child's world
    // pose carries its parent's rounding, hence the small tolerance.
    const float tol = 1e-5f * (1.0f + glm::length(now.position));
    if (glm::distance(now.position, e->cur.position) <= tol && std::fabs(glm::dot(now.rotation, e->cur.rotation)) >= 1.0f - 1e-6f)
        return;
    // A jump is no calm ride: the load and what carries it are free bodies again.
    unseat(*e);
    unseatLoadOf(*e);
    e->velocityKnown = false;
    const btTransform bt = toBt(Pose{now.position + now.rotation * e->comOffset, now.rotation});
    b->setWorldTransform(bt);
    if (!b->isKinematicObject()) b->setInterpolationWorldTransform(bt); // a jump, not a motion
    b->activate(true);
    // The step about to run bounds every awake body anew before it looks for contacts.
    if (!beforeStep) world_->updateSingleAabb(b);
    e->cur = e->prev = now;
    e->curLocal = Pose{t.localPosition, t.localRotation};
    e->isShown = false;
    notePlacement(e->object, e->chain);
}

// ---- stepping ----

void PhysicsWorld::fixedStep(float dt) {
    followObjects(true);
    world_->stepSimulation(dt, 0, dt);
    ++steps_;
    writeBack();
    dispatchContacts(dt);
}

void PhysicsWorld::writeBack() {
    for (Entry* e : moving_) {
        if (e->dead || !e->dynamic()) continue;
        btRigidBody* b = e->body();
        if (e->carrier) carry(*e);
        if (e->inPlace) continue; // its parent has moved it
        e->prev = e->cur;
        if (b->isActive() || e->carrier) {
            const Pose p = toPose(b->getWorldTransform());
            e->cur = Pose{p.position - p.rotation * e->frameOffset(), p.rotation};
        } else if (e->depth == 0) {
            continue; // asleep, and nothing above it moves it
        }
        Transform& t = e->object->transform();
        t.setPosition(e->cur.position);
        t.setRotation(e->cur.rotation);
        e->cur = Pose{t.position(), t.rotation()}; // as read back, so followObjects sees no move
        e->curLocal = Pose{t.localPosition, t.localRotation};
        notePlacement(e->object, e->chain);
    }
}

void PhysicsWorld::dispatchContacts(float dt) {
    for (Entry* e : moving_) { // scenery never carries nor rides
        e->restsOn = nullptr;
        e->touchesOther = false;
        e->struck = false;
    }
    touchingNow_.clear();
    triggeringNow_.clear();
    events_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        // A touch on a riding load's shape is the load's own, not its carrier's.
        const btManifoldPoint& first = m->getContactPoint(0);
        Entry* ea = partOf(static_cast<Entry*>(m->getBody0()->getUserPointer()), first.m_index0);
        Entry* eb = partOf(static_cast<Entry*>(m->getBody1()->getUserPointer()), first.m_index1);
        if (!ea || !eb || ea->object == eb->object) continue;
        bool pressing = false;
        for (int k = 0; k < points && !pressing; ++k) pressing = m->getContactPoint(k).getDistance() < 0.0f;
        const bool trigger = ea->kind == Entry::Kind::Trigger || eb->kind == Entry::Kind::Trigger;
        if (!trigger) {
            noteCargoContact(*ea, *eb);
            noteCargoContact(*eb, *ea);
        }
        const Pair key = ea->object < eb->object ? Pair{ea->object, eb->object} : Pair{eb->object, ea->object};
        auto& was = trigger ? triggering_ : touching_;
        auto& now = trigger ? triggeringNow_ : touchingNow_;
        // A touch starts with a real (penetrating) point and lasts while the manifold keeps
        // any point, so resting contacts that hover around zero distance do not re-fire.
        const bool before = std::binary_search(was.begin(), was.end(), key);
        if (before || pressing) now.push_back(key);
        if (!before && pressing) events_.push_back(Event{ea->object, eb->object, trigger});
    }
    for (auto* v : {&touchingNow_, &triggeringNow_}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    std::swap(touching_, touchingNow_);
    std::swap(triggering_, triggeringNow_);
    updateCargo(dt);
    // Deliver after the walk: callbacks may change bodies, which rebuilds Bullet objects.
    std::sort(events_.begin(), events_.end(), [](const Event& x, const Event& y) {
        return std::tie(x.a, x.b, x.trigger) < std::tie(y.a, y.b, y.trigger);
    });
    events_.erase(std::unique(events_.begin(), events_.end(),
                              [](const Event& x, const Event& y) {
                                  const bool same = (x.a == y.a && x.b == y.b) || (x.a == y.b && x.b == y.a);
                                  return same && x.trigger == y.trigger;
                              }),
                  events_.end());
    const auto events = events_;
    for (const Event& ev : events)
        for (auto [self, other] : {std::pair{ev.a, ev.b}, std::pair{ev.b, ev.a}}) {
            if (self->destroyMarked() || !self->activeInHierarchy()) continue;
            const Collision c{other, &other->tag};
            for (std::size_t i = 0; i < self->components().size(); ++i) {
                Component* comp = self->components()[i].get();
                if (!comp->isActiveAndEnabled()) continue;
                if (ev.trigger) comp->onTriggerEnter(c);
                else comp->onCollisionEnter(c);
            }
        }
}

// ---- interpolation for drawing ----

void PhysicsWorld::restoreTruePoses() {
    // Every check before any write: a restored parent moves its children. Only bodies are shown.
    for (Entry* e : moving_) {
        e->eligible = false;
        if (e->dead || !e->isShown) continue;
        e->isShown = false;
        const Transform& t = e->object->transform();
        // Moved by game code since it was drawn: leave it, followObjects teleports the body.
        e->eligible = t.localPosition == e->shownLocal.position && t.localRotation == e->shownLocal.rotation;
    }
    for (Entry* e : moving_) {
        if (!e->eligible) continue;
        Transform& t = e->object->transform();
        t.localPosition = e->curLocal.position; // parents first: the world pose comes back exactly
        t.localRotation = e->curLocal.rotation;
    }
}

void PhysicsWorld::afterInput() { restoreTruePoses(); }

void PhysicsWorld::afterUpdate() {
    if (!Engine::current().drawsFrames()) return; // only drawing reads the poses between steps
    const float alpha = std::clamp(Engine::current().fixedStepFraction(), 0.0f, 1.0f);
    for (Entry* e : moving_) {
        e->eligible = false;
        if (e->dead || !e->dynamic() || !e->rb || !e->rb->interpolate || e->inPlace) continue;
        const Transform& t = e->object->transform();
        // Moved by game code during update: no interpolation this frame.
        e->eligible = t.localPosition == e->curLocal.position && t.localRotation == e->curLocal.rotation;
    }
    for (Entry* e : moving_) {
        if (!e->eligible) continue;
        Transform& t = e->object->transform();
        e->shown = Pose{glm::mix(e->prev.position, e->cur.position, alpha),
                        glm::slerp(e->prev.rotation, e->cur.rotation, alpha)};
        t.setPosition(e->shown.position);
        t.setRotation(e->shown.rotation);
        e->shown = Pose{t.position(), t.rotation()};
        e->shownLocal = Pose{t.localPosition, t.localRotation};
        e->isShown = true;
    }
}

// ---- operations ----

void PhysicsWorld::setKinematic(RigidBody& rb, bool on) {
    // A body not built yet is built as it is set then (cars of a scene, as it is made).
    if (!entryOf(rb)) return;
    sync();
    Entry* e = entryOf(rb);
    btRigidBody* b = e ? e->body() : nullptr;
    if (!b || !(rb.mass > 0.0f) || b->isKinematicObject() == on) return;
    unseat(*e);
    unseatLoadOf(*e);
    world_->removeRigidBody(b);
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    if (on) {
        // It stops where it is seen: a body drawn between steps keeps that pose.
        if (e->isShown) {
            b->setWorldTransform(toBt(Pose{e->shown.position + e->shown.rotation * e->comOffset, e->shown.rotation}));
            e->cur = e->shown;
            e->curLocal = e->shownLocal;
            e->isShown = false;
        }
        b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setActivationState(DISABLE_DEACTIVATION);
        b->setInterpolationWorldTransform(b->getWorldTransform());
    } else {
        b->setCollisionFlags(b->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b->setMassProps(rb.mass, inertiaOf(*e, rb.mass));
        b->updateInertiaTensor();
        b->forceActivationState(rb.canSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);
        b->activate(true);
    }
    b->clearForces();
    addToWorld(*e);
    // It stops where it is (also where it is drawn).
    e->prev = e->cur;
}

void PhysicsWorld::teleport(RigidBody& rb, const glm::vec3& position, const glm::quat& rotation) {
    Transform& t = rb.gameObject().transform();
    t.setPosition(position);
    t.setRotation(glm::normalize(rotation));
    sync(); // followObjects moves the body to the object
}

namespace {
struct FilteredClosest : btCollisionWorld::ClosestRayResultCallback {
    FilteredClosest(const btVector3& a, const btVector3& b, const btCollisionObject* skip)
        : ClosestRayResultCallback(a, b), ignore(skip) {
        m_collisionFilterGroup = physics_groups::dynamic;
        m_collisionFilterMask = physics_groups::solid;
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest; // exact on big boxes
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (static_cast<const btCollisionObject*>(proxy->m_clientObject) == ignore) return false;
        return ClosestRayResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Of a compound, the shape info holds the child hit.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const btCollisionObject* ignore;
    int child = -1;
};
} // namespace

bool PhysicsWorld::raycast(const glm::vec3& from, const glm::vec3& dir, float maxDistance, RaycastHit& hit,
                           const btCollisionObject* ignore) {
    if (!finite(from) || !finite(dir) || !std::isfinite(maxDistance) || maxDistance <= 0.0f) return false;
    const float len = glm::length(dir);
    if (len < 1e-9f) return false;
    sync();
    const glm::vec3 to = from + dir / len * maxDistance;
    FilteredClosest cb(toBt(from), toBt(to), ignore);
    world_->rayTest(toBt(from), toBt(to), cb);
    if (!cb.hasHit()) return false;
    const Entry* e = partOf(static_cast<Entry*>(cb.m_collisionObject->getUserPointer()), cb.child);
    hit.object = e ? e->object : nullptr;
    hit.point = toGlm(cb.m_hitPointWorld);
    hit.normal = toGlm(cb.m_hitNormalWorld.normalized());
    hit.distance = float(cb.m_closestHitFraction) * maxDistance;
    return true;
}

} // namespace platform
