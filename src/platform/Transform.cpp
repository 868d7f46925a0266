/*
 * Keeps an object's placement as local values and works out the world-space ones on demand by
 * climbing the parent chain. Nothing is cached, so a change to an ancestor shows in the next
 * query. The world setters undo the parent's placement and store the local result, and the
 * world-space turning helpers go through them.
 */
#include "platform/Transform.hpp"

#include "platform/GameObject.hpp"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace platform {

glm::mat4 Transform::localMatrix() const {
    // translate · rotate · scale, written out: the same numbers without two 4x4 products.
    const glm::mat3 r = glm::mat3_cast(localRotation);
    glm::mat4 m(1.0f);
    // Each rotation column is stretched by its own scale component, so scaling acts along the
    // object's own axes, before the turn.
    for (int i = 0; i < 3; ++i) m[i] = glm::vec4(r[i] * localScale[i], 0.0f);
    m[3] = glm::vec4(localPosition, 1.0f);
    return m;
}

glm::mat4 Transform::worldMatrix() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform().worldMatrix() * localMatrix() : localMatrix();
}

glm::vec3 Transform::position() const {
    const GameObject* p = owner_.parent();
    return p ? glm::vec3(p->transform().worldMatrix() * glm::vec4(localPosition, 1.0f)) : localPosition;
}

void Transform::setPosition(const glm::vec3& world) {
    const GameObject* p = owner_.parent();
    // The inverse exists only while no ancestor has a zero scale component.
    localPosition = p ? glm::vec3(glm::affineInverse(p->transform().worldMatrix()) * glm::vec4(world, 1.0f)) : world;
}

glm::quat Transform::rotation() const {
    const GameObject* p = owner_.parent();
    return p ? p->transform().rotation() * localRotation : localRotation;
}

void Transform::setRotation(const glm::quat& world) {
    const GameObject* p = owner_.parent();
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRotation = p ? glm::inverse(p->transform().rotation()) * world : world;
}

glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::rotate(const glm::vec3& localAxis, float degrees) {
    localRotation = localRotation * glm::angleAxis(glm::radians(degrees), glm::normalize(localAxis));
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    const glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // The offset from the point is turned: about the origin, 90 degrees round +y takes (1,0,0) to
    // (0,0,-1).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // A target at the object's own position gives no direction, so the rotation stays as it was.
    if (glm::length(dir) < 1e-6f) return;
    dir = glm::normalize(dir);
    // Straight up or down: any other up will do (quatLookAt has no answer for a parallel one).
    const glm::vec3 up = glm::length(glm::cross(dir, worldUp)) < 1e-6f ? glm::vec3(0, 0, 1) : worldUp;
    // Our objects face +z; glm::quatLookAt faces -z.
    setRotation(glm::quatLookAt(-dir, up));
}

} // namespace platform
