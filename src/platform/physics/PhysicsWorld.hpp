#pragma once
// The physics system: one Bullet world for the engine. Keeps a Bullet object for every
// simulated RigidBody, static Collider and trigger, steps once per engine fixed step,
// writes poses back, interpolates them for drawing and dispatches contact callbacks.
// Only the engine layer sees this header (it carries Bullet).
#include "platform/Engine.hpp"
#include "platform/Physics.hpp"
#include "platform/physics/Shapes.hpp"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <future>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class btGhostPairCallback;

namespace platform {

class Platform;

// Broadphase groups: who may touch whom.
namespace physics_groups {
constexpr int dynamic = 1;
constexpr int fixed = 2;      // static scenery
constexpr int kinematic = 4;
constexpr int trigger = 32;
constexpr int solid = dynamic | fixed | kinematic;
} // namespace physics_groups

class PhysicsWorld : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    // The physics system of the current engine, or nullptr when none is installed.
    static PhysicsWorld* current();

    // Component side: a body or collider was switched on or off. Work is deferred to sync().
    void bodyChanged(RigidBody& body, bool active);
    void colliderChanged(Collider& collider, bool active);
    // Builds what changed and follows objects that game code moved. Cheap when nothing did.
    void sync();
    // The Bullet body of a simulated RigidBody (after sync), or nullptr.
    btRigidBody* bodyOf(const RigidBody& body);
    btDiscreteDynamicsWorld& world() { return *world_; }
    void setKinematic(RigidBody& body, bool on);
    void teleport(RigidBody& body, const glm::vec3& position, const glm::quat& rotation);
    bool raycast(const glm::vec3& from, const glm::vec3& dir, float maxDistance, RaycastHit& hit,
                 const btCollisionObject* ignore = nullptr);
    std::uint64_t steps() const { return steps_; }
    // Whether this cargo body rides on its carrier (its shape part of the carrier's body).
    bool riding(const RigidBody& body);
    // The Bullet body to push or set moving: a riding cargo's is a free body again first.
    btRigidBody* bodyToMove(const RigidBody& body);
    // Whether cargo rides on the body, and then where the body's centre lies from its own
    // (its axes), and its own mass and inertia: without a load the body is what they say.
    bool carrying(const RigidBody& body, btVector3& shift, btScalar& ownMass, btVector3& ownInertia);

    // The scene object a Bullet collision object belongs to.
    static GameObject* objectOf(const btCollisionObject* co);

    void fixedStep(float dt) override;
    void afterInput() override;
    void afterUpdate() override;

    struct Entry;
    struct Link {
        const GameObject* object;
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;
    };
    // The local poses of a parent and of every object above it, as scenery under it was
    // placed: shared by all the scenery with that parent (hundreds of stones under one
    // group), so each pass over the world looks at them once.
    struct Above {
        std::vector<Link> links;
        std::uint64_t checked = 0; // the pass that last compared them
        bool same = true;          // what it found
    };

private:
    void rebuild();
    void buildBody(RigidBody& rb, std::vector<Collider*> parts);
    void buildLoose(Collider& c);
    void remove(Entry& e);
    void retire(Entry& e);
    void followObjects(bool beforeStep = false);
    void follow(Entry& e, bool beforeStep = false);
    // Scenery: its object's local pose and its parent as it was placed, next to each other for
    // the look before every step; a body's slot holds only the body.
    struct Followed {
        const GameObject* object = nullptr; // nullptr: a body
        const GameObject* parent = nullptr;
        Above* above = nullptr;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 scale{1.0f};
        Entry* entry = nullptr;
    };
    static Followed followedOf(Entry& e);
    // Scenery: whether its object and those above it are as it was placed (in this pass).
    bool placedAsBefore(const Followed& f);
    void notePlaced(Entry& e);
    // Scenery that game code moved: its Bullet object goes where the object now is.
    void place(Entry& e);
    // The lists below, after entries_ changed.
    void listEntries();
    void writeBack();
    void dispatchContacts(float dt);
    void noteCargoContact(Entry& self, Entry& other);
    void updateCargo(float dt);
    void seat(Entry& cargo, Entry& carrier);
    void unseat(Entry& cargo);
    void unseatLoadOf(Entry& carrier);
    void release(Entry& cargo);
    void carry(Entry& cargo);
    void reload(Entry& carrier);
    void keepContacts(const std::vector<const btCollisionObject*>& objects);
    void restoreContacts(const std::vector<const btCollisionObject*>& objects);
    // The entry a contact or ray on child `child` of e's shape is about.
    static Entry* partOf(Entry* e, int child);
    void restoreTruePoses();
    void addToWorld(Entry& e);
    RigidBody* ownerBody(const Collider& c) const;
    void prepareShape(const Collider& c);
    btCollisionShape* takePrepared(const Collider& c, glm::vec3 scale, ShapeStore& store);
    Entry* entryOf(const RigidBody& rb) const;

    Platform& platform_; // of the engine it is installed in
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<btGhostPairCallback> ghostCallback_;

    std::vector<RigidBody*> bodies_;     // enabled and active
    std::vector<Collider*> colliders_;   // enabled and active
    std::vector<std::unique_ptr<Entry>> entries_;
    // Made with entries_ (each rebuild), in its order: every entry as followObjects looks at it,
    // and the bodies alone, for the passes that concern only them.
    std::vector<Followed> followed_;
    std::vector<Entry*> moving_;
    // Shapes of big static triangle meshes, made on workers between a collider's switching on
    // and the next build of the world.
    std::unordered_map<const Collider*, std::future<PreparedMesh>> prepared_;
    bool dirty_ = false;
    std::uint64_t steps_ = 0;
    std::uint64_t pass_ = 0; // passes of followObjects
    std::unordered_map<const GameObject*, std::weak_ptr<Above>> above_; // by parent

    using Pair = std::pair<const GameObject*, const GameObject*>;
    std::vector<Pair> touching_, touchingNow_, triggering_, triggeringNow_;
    struct Event {
        GameObject* a;
        GameObject* b;
        bool trigger;
    };
    std::vector<Event> events_;
    struct Kept {
        const btCollisionShape* a; // the shapes the point lies between, as in its manifold
        const btCollisionShape* b;
        btManifoldPoint point;
    };
    std::vector<Kept> kept_; // scratch of keepContacts
};

} // namespace platform
