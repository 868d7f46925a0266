#pragma once
// What the physics system keeps for one RigidBody, static Collider or trigger: its Bullet
// object and shapes, the poses it writes back and interpolates, and its part in a riding load.
// Private to the physics system's sources.
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/Shapes.hpp"
#include "platform/GameObject.hpp"

#include <memory>
#include <vector>

namespace platform {

struct PhysicsWorld::Entry {
    enum class Kind { Body, Static, Trigger };
    Kind kind = Kind::Static;
    GameObject* object = nullptr;    // receives the callbacks
    RigidBody* rb = nullptr;         // Body
    Collider* collider = nullptr;    // Static, Trigger
    std::vector<Collider*> parts;    // Body: the colliders of its compound
    bool dead = false;               // its component went away: remove at the next rebuild
    bool stale = false;              // Body: its parts changed: rebuild the shape
    std::unique_ptr<btCollisionObject> co;
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = nullptr; // Body: the compound, or its only child when that sits at the origin
    ShapeStore store;
    glm::vec3 shapeShift{0.0f};      // Static, Trigger: shape origin from the collider centre
    glm::mat4 placed{1.0f};          // Static, Trigger: the object matrix it was placed with
    std::vector<PhysicsWorld::Link> chain; // Body: the local poses when body and object last agreed
    PhysicsWorld::Link own{};                // Static, Trigger: its object's local pose that gave placed,
    std::shared_ptr<PhysicsWorld::Above> above; // and its parents', shared with the scenery beside it
    glm::vec3 comOffset{0.0f};       // Body: centre of mass from the object origin, object axes
    Pose prev, cur;                  // Body: object poses after the last two steps
    Pose shown;                      // Body: the interpolated pose written for drawing
    Pose curLocal, shownLocal;       // the same as the object's local values, for exact restores
    bool isShown = false;
    bool eligible = false;           // scratch of the pose passes
    // Cargo riding on a carrier (see RigidBody::cargo): out of the world, its shape part of
    // the carrier's body, which carries its mass.
    bool cargo = false;              // Body: may ride on the body it rests on
    Entry* carrier = nullptr;        // cargo: riding on this body
    btTransform inCarrier;           // cargo: its body frame in the carrier's own frame
    bool inPlace = false;            // cargo riding on an object under its carrier's: it keeps
                                     // its local pose (curLocal) and is carried by its parent
    // Carrier: what rides on it. Its own frame is the body frame it has without a load; with
    // one, the body's frame lies loadShift from it (same axes), at the centre of all the mass.
    std::vector<Entry*> riders;
    std::unique_ptr<btCompoundShape> loaded; // its own shapes and those of its riders
    std::vector<Entry*> childOwner;  // for each child of loaded: the rider it belongs to, or nullptr
    btVector3 loadShift{0, 0, 0};
    float ownMass = 0;               // Body: as built (a carrier's, without its load)
    btVector3 ownInertia{0, 0, 0};
    float ownLinearDamping = 0, ownAngularDamping = 0;
    Entry* restsOn = nullptr;        // cargo, scratch of a step: the carrier it lies on
    bool touchesOther = false;       // cargo, scratch: it also touches something that is no carrier
    bool struck = false;             // carrier, scratch: something other than its load hit it
    int calmSteps = 0;               // cargo: steps at rest on restsOn; carrier: steps moving calmly
    bool velocityKnown = false;      // carrier: lastVelocity holds the last step's velocity
    btVector3 lastVelocity{0, 0, 0}; // carrier: of its own centre of mass
    int depth = 0;                   // parents above its object: poses are written parents first

    btRigidBody* body() const { return co ? btRigidBody::upcast(co.get()) : nullptr; }
    bool dynamic() const {
        const btRigidBody* b = body();
        return b && !b->isStaticOrKinematicObject();
    }
    // A dynamic body that may carry cargo.
    bool canCarry() const { return kind == Kind::Body && !cargo && dynamic(); }
    // The body frame's origin from the object's origin, in the object's axes.
    glm::vec3 frameOffset() const { return comOffset + toGlm(loadShift); }
    // The frame the body would have without its load.
    btTransform ownFrame() const {
        btTransform t = body()->getWorldTransform();
        t.setOrigin(t.getOrigin() - t.getBasis() * loadShift);
        return t;
    }
};

// The local pose of an object and of each parent above it, as it was last seen.
inline void notePlacement(const GameObject* o, std::vector<PhysicsWorld::Link>& chain) {
    chain.clear();
    for (; o; o = o->parent())
        chain.push_back({o, o->transform().localPosition, o->transform().localRotation, o->transform().localScale});
}

inline bool samePlacement(const GameObject* o, const std::vector<PhysicsWorld::Link>& chain) {
    for (const PhysicsWorld::Link& l : chain) {
        if (o != l.object) return false;
        const Transform& t = o->transform();
        if (t.localPosition != l.position || t.localRotation != l.rotation || t.localScale != l.scale) return false;
        o = o->parent();
    }
    return o == nullptr;
}

} // namespace platform
