#pragma once
// Rigid bodies, colliders and triggers of the scene, simulated by the physics system
// (Bullet) at the engine's fixed step. Contacts reach components as onCollisionEnter on
// both objects when solid bodies start touching, and onTriggerEnter on both sides when a
// collider enters a trigger. Transforms of dynamic bodies are written back after every
// step and interpolated for drawing.
#include "platform/Component.hpp"

#include <glm/glm.hpp>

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

    // Kinematic: physics no longer moves it; it stops where it is.
    bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    glm::vec3 velocity() const;
    void setVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(const glm::vec3& w);
    void addForce(const glm::vec3& force);          // newtons, at the centre of mass
    void addImpulse(const glm::vec3& impulse);
    // Moves the body (and its object) at once, with no motion in between.
    void teleport(const glm::vec3& position, const glm::quat& rotation);

    void* handle = nullptr; // the physics system's body (opaque to the game)

private:
    bool kinematic_ = false;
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
    // Heightfield: rows x cols heights, cellSize apart, centred on the object.
    int rows = 0, cols = 0;
    float cellSize = 1.0f;
    std::vector<float> heights;
    bool isTrigger = false;

    void* handle = nullptr; // the physics system's collision object for bodyless colliders
};

struct RaycastHit {
    GameObject* object = nullptr;
    glm::vec3 point{0.0f}, normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static glm::vec3 gravity();
    static bool raycast(const glm::vec3& from, const glm::vec3& direction, float maxDistance, RaycastHit& hit);
};

} // namespace platform
