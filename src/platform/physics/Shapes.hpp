#pragma once
// Bullet shapes made from Collider settings, and the pose arithmetic between scene
// transforms and Bullet transforms.
#include "platform/Physics.hpp"

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Everything one Bullet object's shape needs kept alive.
struct ShapeStore {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btTriangleMesh>> meshes;
    std::vector<std::unique_ptr<std::vector<float>>> heights;
};

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Splits a matrix into translation, rotation and (positive) scale.
void decompose(const glm::mat4& m, glm::vec3& position, glm::quat& rotation, glm::vec3& scale);

// A shape for the collider at the given world scale, owned by store; nullptr (and a logged
// error naming the object) when the collider's data cannot make one. centerShift is where
// the shape's own origin sits relative to the collider's centre (heightfields are centred
// on their height range by Bullet).
btCollisionShape* makeShape(const Collider& c, glm::vec3 scale, ShapeStore& store, glm::vec3& centerShift);

// The same for scenery that never moves: very large boxes are made of their surface triangles,
// which rays and convex contacts meet exactly.
btCollisionShape* makeStaticShape(const Collider& c, glm::vec3 scale, ShapeStore& store, glm::vec3& centerShift);

// A triangle mesh's shape made ahead of time, on any thread, from a copy of its collider's
// points and triangles at one scale (building Bullet's tree over a forest's trunks takes
// milliseconds). It stands in for makeShape's only while the collider holds the same data.
struct PreparedMesh {
    std::vector<glm::vec3> points;
    std::vector<std::uint32_t> triangles;
    glm::vec3 scale{1.0f};
    ShapeStore store;
    btCollisionShape* shape = nullptr; // nullptr when the data makes no shape
    bool fits(const Collider& c, glm::vec3 atScale) const;
};
PreparedMesh prepareMesh(std::vector<glm::vec3> points, std::vector<std::uint32_t> triangles, glm::vec3 scale);

inline btVector3 toBt(const glm::vec3& v) { return {v.x, v.y, v.z}; }
inline glm::vec3 toGlm(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion toBt(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform toBt(const Pose& p) { return btTransform(toBt(p.rotation), toBt(p.position)); }
inline Pose toPose(const btTransform& t) { return Pose{toGlm(t.getOrigin()), toGlm(t.getRotation())}; }

bool finite(const glm::vec3& v);
bool finite(const glm::quat& q);

} // namespace platform
