#pragma once
// Rigid bodies, colliders and triggers of the scene, simulated by the physics system
// (Bullet) at the engine's fixed step. Contacts reach components as onCollisionEnter on
// both objects when solid bodies start touching, and onTriggerEnter on both sides when a
// collider enters a trigger. Transforms of dynamic bodies are written back after every
// step and interpolated for drawing.
//
// A RigidBody gathers every Collider on its object and on its children (down to a child
// with its own RigidBody) into one compound shape. A Collider with no RigidBody above it
// is static scenery; a trigger Collider is a sensor volume that follows its object.
// Bodies come and go with their components: enabled and active means simulated.
//
// Interpolation: after the frame's updates, dynamic bodies' objects are moved to the pose
// between their last two fixed steps (by the fixed-step remainder), so lateUpdate (camera
// follow), drawing and the GUI see smooth motion; at the start of the next frame the
// objects get their true physics pose back, so fixedUpdate, update and contact callbacks
// always read the simulated pose. A run that draws no frames (headless) leaves the objects
// at the simulated pose throughout. Moving a body's object from game code teleports it.
#include "platform/Component.hpp"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class RigidBody : public Component {
public:
    float mass = 1.0f;                 // kg; 0 makes a static body
    glm::vec3 centerOfMass{0.0f};      // local offset
    float linearDamping = 0.05f;
    float angularDamping = 0.1f;
    float friction = 0.8f;
    float restitution = 0.05f;
    bool interpolate = true;           // drawn between fixed steps (see above)
    bool canSleep = true;              // resting bodies stop simulating until touched
    // Cargo (a load on a vehicle's bed): while it rests on another dynamic body that moves
    // calmly, it rides as part of that body (its shape, mass and inertia join the carrier's),
    // which costs far less than a body of its own. What touches it still touches it, not the
    // carrier. It is a free body again the moment the carrier turns, brakes, tilts or bounces
    // harder than a load stays put through, either of them strikes something, or game code
    // pushes it or sets it moving.
    bool cargo = false;

    // Kinematic: physics no longer moves it; it stops where it is. Its object may still be
    // moved by game code, and the body follows it, pushing dynamic bodies.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    // Non-finite values are refused (logged, ignored): they would poison the whole world.
    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    void addForce(const glm::vec3& force);          // newtons, at the centre of mass
    void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint);
    void addImpulse(const glm::vec3& impulse);
    // Moves the body (and its object) at once, with no motion in between; keeps velocity.
    void teleport(const glm::vec3& position, const glm::quat& rotation);
    // True while the physics system simulates this body.
    bool simulated() const;
    // True while this cargo rides on the body it rests on.
    bool riding() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    void* handle_ = nullptr; // the physics system's body
    bool kinematic_ = false;
    glm::vec3 pendingVelocity_{0.0f}, pendingAngular_{0.0f}; // set before the body exists
};

enum class ColliderShape { Box, Sphere, Cylinder, Capsule, ConvexHull, TriangleMesh, Heightfield };

class Collider : public Component {
public:
    ColliderShape shape = ColliderShape::Box;
    glm::vec3 center{0.0f};      // local offset
    glm::vec3 size{1.0f};        // box: full extents; cylinder: diameter x, height y
    float radius = 0.5f;         // sphere, capsule
    float height = 2.0f;         // capsule, along y
    std::vector<glm::vec3> points;          // convex hull, triangle mesh vertices
    std::vector<std::uint32_t> triangles;   // triangle mesh indices
    // Heightfield: rows x cols heights, cellSize apart, centred on the object; heights are
    // row-major (heights[row * cols + col]), columns along x, rows along z.
    int rows = 0, cols = 0;
    float cellSize = 1.0f;
    std::vector<float> heights;
    bool isTrigger = false;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    void* handle_ = nullptr; // the physics system's collision object for bodyless colliders
};

struct RaycastHit {
    GameObject* object = nullptr;
    glm::vec3 point{0.0f}, normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static glm::vec3 gravity();
    // Closest solid collider along the ray (triggers are not hit). False when nothing is hit
    // or no physics system runs.
    static bool raycast(const glm::vec3& from, const glm::vec3& direction, float maxDistance, RaycastHit& hit);
    // Fixed steps simulated since the physics system started (tests, statistics).
    static std::uint64_t stepCount();
};

} // namespace platform
