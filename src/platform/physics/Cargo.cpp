// The riding load of PhysicsWorld (see RigidBody::cargo): when cargo rides, its shapes, mass
// and inertia join its carrier's body; when the carrier stops moving calmly, or something
// strikes the load, the cargo is a free body again.
#include "platform/physics/PhysicsEntry.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// How calmly a carrier must move for its load to ride on it: the load stays put on its bed
// well beyond these (friction, the bed's sides, the grooves between stacked pieces), so it never rides through
// a moment in which it would have moved.
constexpr float calmSideways = 0.3f;   // g: the push along the bed from turning, braking or tilt
constexpr float calmUpLow = 0.5f;      // g: the bed's push upward, between these
constexpr float calmUpHigh = 1.6f;
constexpr float calmSpin = 0.8f;       // rad/s
constexpr int settleSteps = 25;        // calm steps, of carrier and cargo, before cargo rides
constexpr float restSpeed = 0.05f;     // m/s: cargo at rest on its carrier
constexpr float restSpin = 0.05f;      // rad/s
} // namespace

void PhysicsWorld::noteCargoContact(Entry& self, Entry& other) {
    if (self.carrier) {
        // A load that runs into something (a tree, the ground, a car) breaks loose; loose pieces
        // settling on it are part of the load.
        if (!other.cargo) self.carrier->struck = true;
        return;
    }
    if (self.canCarry()) {
        if (!other.cargo) self.struck = true;
        return;
    }
    if (!self.cargo) return;
    Entry* on = other.canCarry() ? &other : other.carrier;
    if (on && (!self.restsOn || self.restsOn == on)) self.restsOn = on;
    else if (on || !other.cargo) self.touchesOther = true;
}

PhysicsWorld::Entry* PhysicsWorld::partOf(Entry* e, int child) {
    if (!e || !e->loaded || child < 0 || child >= int(e->childOwner.size())) return e;
    Entry* rider = e->childOwner[std::size_t(child)];
    return rider ? rider : e;
}

void PhysicsWorld::updateCargo(float dt) {
    if (!(dt > 0.0f)) return;
    const btVector3 g = world_->getGravity();
    const float g1 = g.length();
    for (Entry* e : moving_) {
        if (e->dead || !e->canCarry()) continue;
        const btRigidBody* b = e->body();
        // Measured at its own centre of mass, which moves the same whether a load rides or not.
        const btVector3 v = b->getVelocityInLocalPoint(-(b->getWorldTransform().getBasis() * e->loadShift));
        bool calm = e->velocityKnown && !e->struck && b->getAngularVelocity().length() < calmSpin;
        if (calm) {
            // What the bed pushes a resting load with, in the carrier's axes (y up).
            const btVector3 push = b->getWorldTransform().getBasis().transpose() * ((v - e->lastVelocity) / dt - g);
            calm = std::hypot(push.x(), push.z()) < calmSideways * g1 && push.y() > calmUpLow * g1 && push.y() < calmUpHigh * g1;
        }
        e->lastVelocity = v;
        e->velocityKnown = true;
        e->calmSteps = calm ? e->calmSteps + 1 : 0;
        if (!calm) unseatLoadOf(*e);
    }
    for (Entry* e : moving_) {
        if (e->dead || !e->cargo || e->carrier || !e->dynamic()) continue;
        Entry* on = e->restsOn;
        bool still = on && !e->touchesOther && on->calmSteps >= settleSteps;
        if (still) {
            const btRigidBody* c = e->body();
            const btRigidBody* b = on->body();
            const btVector3 slip = c->getLinearVelocity() - b->getVelocityInLocalPoint(c->getCenterOfMassPosition() - b->getCenterOfMassPosition());
            still = slip.length() < restSpeed && (c->getAngularVelocity() - b->getAngularVelocity()).length() < restSpin;
        }
        e->calmSteps = still ? e->calmSteps + 1 : 0;
        if (e->calmSteps >= settleSteps) seat(*e, *on);
    }
}

void PhysicsWorld::seat(Entry& cargo, Entry& carrier) {
    btRigidBody* a = cargo.body();
    keepContacts({carrier.co.get(), a});
    cargo.inCarrier = carrier.ownFrame().inverse() * a->getCenterOfMassTransform();
    world_->removeRigidBody(a);
    cargo.carrier = &carrier;
    // Under the carrier's object (a load placed on its vehicle) it need not be posed at all:
    // its parent carries it.
    const Transform& t = cargo.object->transform();
    cargo.inPlace = cargo.object->parent() == carrier.object && t.localPosition == cargo.curLocal.position &&
                    t.localRotation == cargo.curLocal.rotation;
    carrier.riders.push_back(&cargo);
    reload(carrier);
    restoreContacts({carrier.co.get()});
}

// Back into the world where it rides, moving with its carrier.
void PhysicsWorld::release(Entry& cargo) {
    carry(cargo);
    if (cargo.inPlace) {
        // As its parent has put it, so the next step sees no move by game code.
        const Transform& t = cargo.object->transform();
        cargo.cur = cargo.prev = Pose{t.position(), t.rotation()};
        notePlacement(cargo.object, cargo.chain);
        cargo.inPlace = false;
    }
    cargo.carrier = nullptr;
    cargo.calmSteps = 0;
    addToWorld(cargo);
    cargo.body()->activate(true);
}

void PhysicsWorld::unseat(Entry& cargo) {
    if (!cargo.carrier) return;
    Entry& carrier = *cargo.carrier;
    keepContacts({carrier.co.get()});
    release(cargo);
    std::erase(carrier.riders, &cargo);
    reload(carrier);
    restoreContacts({carrier.co.get(), cargo.co.get()});
}

void PhysicsWorld::unseatLoadOf(Entry& carrier) {
    carrier.calmSteps = 0;
    if (carrier.riders.empty()) return;
    keepContacts({carrier.co.get()});
    std::vector<const btCollisionObject*> changed{carrier.co.get()};
    for (Entry* e : carrier.riders) {
        release(*e);
        changed.push_back(e->co.get());
    }
    carrier.riders.clear();
    reload(carrier);
    restoreContacts(changed);
}

namespace {
// The shape a contact point lies on: the child of a compound it names, or the object's shape.
const btCollisionShape* leafOf(const btCollisionObject* co, int child) {
    const btCollisionShape* s = co->getCollisionShape();
    if (!s->isCompound()) return s;
    const auto* c = static_cast<const btCompoundShape*>(s);
    return child >= 0 && child < c->getNumChildShapes() ? c->getChildShape(child) : s;
}

bool among(const std::vector<const btCollisionObject*>& objects, const btCollisionObject* co) {
    return std::find(objects.begin(), objects.end(), co) != objects.end();
}
} // namespace

// Seating or letting go of a load changes bodies and shapes, and Bullet drops the contacts it
// had built up on them over many steps: a piece lying on the bed would meet it again at a single
// point and tip, and every piece of the load would give a start. The contacts are kept by the
// shapes they lie on and their places in the world, and handed to the new bodies' manifolds.
void PhysicsWorld::keepContacts(const std::vector<const btCollisionObject*>& objects) {
    kept_.clear();
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (!among(objects, m->getBody0()) && !among(objects, m->getBody1())) continue;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            kept_.push_back({leafOf(m->getBody0(), p.m_index0), leafOf(m->getBody1(), p.m_index1), p});
        }
    }
}

void PhysicsWorld::restoreContacts(const std::vector<const btCollisionObject*>& objects) {
    if (kept_.empty()) return;
    // Collision algorithms and manifolds for the changed bodies' pairs, made now...
    btBroadphasePairArray& pairs = world_->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& pair = pairs[i];
        if (among(objects, static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)) ||
            among(objects, static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
            dispatcher_->getNearCallback()(pair, *dispatcher_, world_->getDispatchInfo());
    }
    // ...given the points the old ones held between the same two shapes.
    std::vector<btManifoldPoint> points;
    for (int i = 0; i < dispatcher_->getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0 || (!among(objects, m->getBody0()) && !among(objects, m->getBody1()))) continue;
        const btManifoldPoint fresh = m->getContactPoint(0);
        const btCollisionShape* a = leafOf(m->getBody0(), fresh.m_index0);
        const btCollisionShape* b = leafOf(m->getBody1(), fresh.m_index1);
        points.clear();
        for (const Kept& k : kept_) {
            const bool swapped = k.a == b && k.b == a && a != b;
            if (!(k.a == a && k.b == b) && !swapped) continue;
            btManifoldPoint p = k.point;
            if (swapped) {
                std::swap(p.m_positionWorldOnA, p.m_positionWorldOnB);
                p.m_normalWorldOnB = -p.m_normalWorldOnB;
                std::swap(p.m_partId0, p.m_partId1);
                std::swap(p.m_index0, p.m_index1);
            }
            // A compound's children are numbered anew; a mesh's triangles stay.
            if (m->getBody0()->getCollisionShape()->isCompound()) p.m_index0 = fresh.m_index0, p.m_partId0 = fresh.m_partId0;
            if (m->getBody1()->getCollisionShape()->isCompound()) p.m_index1 = fresh.m_index1, p.m_partId1 = fresh.m_partId1;
            p.m_localPointA = m->getBody0()->getWorldTransform().invXform(p.m_positionWorldOnA);
            p.m_localPointB = m->getBody1()->getWorldTransform().invXform(p.m_positionWorldOnB);
            points.push_back(p);
        }
        if (points.empty()) continue;
        m->clearManifold();
        for (const btManifoldPoint& p : points) m->addManifoldPoint(p);
    }
    kept_.clear();
}

// A riding load's body where it rides, moving as the carrier does there.
void PhysicsWorld::carry(Entry& cargo) {
    const btRigidBody* c = cargo.carrier->body();
    btRigidBody* a = cargo.body();
    const btTransform t = cargo.carrier->ownFrame() * cargo.inCarrier;
    a->setCenterOfMassTransform(t);
    a->setLinearVelocity(c->getVelocityInLocalPoint(t.getOrigin() - c->getCenterOfMassPosition()));
    a->setAngularVelocity(c->getAngularVelocity());
}

namespace {
// The inertia tensor of a part of a body about the body's centre: its own, turned into the
// body's axes, and that of its mass at its place.
btMatrix3x3 inertiaAbout(float mass, const btVector3& own, const btTransform& placed) {
    const btMatrix3x3& r = placed.getBasis();
    const btMatrix3x3 turned = r.scaled(own) * r.transpose();
    const btVector3 d = placed.getOrigin();
    const btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                            -d.y() * d.x(), d.dot(d) - d.y() * d.y(), -d.y() * d.z(),
                            -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
    btMatrix3x3 sum = turned;
    for (int i = 0; i < 3; ++i) sum[i] += shift[i] * mass;
    return sum;
}

float trace(const btMatrix3x3& m) { return float(m[0][0] + m[1][1] + m[2][2]); }
} // namespace

// The carrier's body for the load it has now: shapes, mass, centre, inertia and damping of
// it all together; the same motion, and its object stays where it is.
void PhysicsWorld::reload(Entry& carrier) {
    btRigidBody* b = carrier.body();
    const btTransform own = carrier.ownFrame();
    const btVector3 oldCentre = b->getCenterOfMassPosition();
    float mass = carrier.ownMass;
    btVector3 moment(0, 0, 0);
    for (const Entry* r : carrier.riders) {
        const float m = float(1.0 / r->body()->getInvMass());
        mass += m;
        moment += r->inCarrier.getOrigin() * m;
    }
    const btVector3 shift = moment / mass;
    // Inertia about the common centre, in the carrier's axes. The body keeps those axes, so it
    // keeps the diagonal: a load lies along them.
    btMatrix3x3 inertia = inertiaAbout(carrier.ownMass, carrier.ownInertia, btTransform(btMatrix3x3::getIdentity(), -shift));
    // Damping as its parts lose speed and spin, each by its own.
    float linear = carrier.ownMass * carrier.ownLinearDamping;
    float angular = trace(inertia) * carrier.ownAngularDamping;
    for (const Entry* r : carrier.riders) {
        const btRigidBody* rb = r->body();
        const float m = float(1.0 / rb->getInvMass());
        btTransform at = r->inCarrier;
        at.setOrigin(at.getOrigin() - shift);
        const btMatrix3x3 part = inertiaAbout(m, rb->getLocalInertia(), at);
        const btMatrix3x3 spin = inertiaAbout(m, rb->getLocalInertia(), btTransform(at.getBasis()));
        for (int i = 0; i < 3; ++i) inertia[i] += part[i];
        linear += m * r->ownLinearDamping;
        // Its spin about its own centre, and its sweep round the common one (the motion its
        // linear damping slows).
        angular += trace(spin) * r->ownAngularDamping + (trace(part) - trace(spin)) * r->ownLinearDamping;
    }
    const btVector3 diagonal(inertia[0][0], inertia[1][1], inertia[2][2]);

    carrier.loaded.reset();
    carrier.childOwner.clear();
    if (!carrier.riders.empty()) {
        carrier.loaded = std::make_unique<btCompoundShape>(true);
        const btTransform toBody(btMatrix3x3::getIdentity(), -shift);
        for (int i = 0; i < carrier.compound->getNumChildShapes(); ++i) {
            carrier.loaded->addChildShape(toBody * carrier.compound->getChildTransform(i), carrier.compound->getChildShape(i));
            carrier.childOwner.push_back(nullptr);
        }
        for (Entry* r : carrier.riders) {
            // Children of a rider's compound join one by one: each contact names the child it is on.
            const btTransform at = toBody * r->inCarrier;
            if (r->shape == r->compound.get()) {
                for (int i = 0; i < r->compound->getNumChildShapes(); ++i) {
                    carrier.loaded->addChildShape(at * r->compound->getChildTransform(i), r->compound->getChildShape(i));
                    carrier.childOwner.push_back(r);
                }
            } else {
                carrier.loaded->addChildShape(at, r->shape);
                carrier.childOwner.push_back(r);
            }
        }
    }
    b->setCollisionShape(carrier.loaded ? static_cast<btCollisionShape*>(carrier.loaded.get()) : carrier.shape);
    btTransform frame = own;
    frame.setOrigin(own * shift);
    const btVector3 v = b->getVelocityInLocalPoint(frame.getOrigin() - oldCentre);
    const btVector3 w = b->getAngularVelocity();
    b->setMassProps(mass, diagonal);
    b->setCenterOfMassTransform(frame);
    b->setLinearVelocity(v);
    b->setAngularVelocity(w);
    b->setDamping(linear / mass, angular / std::max(trace(inertia), 1e-9f));
    carrier.loadShift = shift;
    // Contacts and their collision algorithms were made for the old shape and centre.
    world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b->getBroadphaseHandle(), dispatcher_.get());
    world_->updateSingleAabb(b);
    b->activate(true);
}

bool PhysicsWorld::riding(const RigidBody& rb) {
    if (dirty_) rebuild();
    const Entry* e = entryOf(rb);
    return e && e->carrier;
}

bool PhysicsWorld::carrying(const RigidBody& rb, btVector3& shift, btScalar& ownMass, btVector3& ownInertia) {
    if (dirty_) rebuild();
    const Entry* e = entryOf(rb);
    if (!e || e->riders.empty()) return false;
    shift = e->loadShift;
    ownMass = e->ownMass;
    ownInertia = e->ownInertia;
    return true;
}

} // namespace platform
