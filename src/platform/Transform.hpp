#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    glm::mat4 localMatrix() const;
    glm::mat4 worldMatrix() const;

    glm::vec3 position() const;             // world space
    void setPosition(const glm::vec3& world);
    glm::quat rotation() const;             // world space
    void setRotation(const glm::quat& world);

    glm::vec3 forward() const; // +z of the object in world space
    glm::vec3 right() const;   // +x
    glm::vec3 up() const;      // +y

    // Turn about the object's own axis (local space) by degrees.
    void rotate(const glm::vec3& localAxis, float degrees);
    // Turn about a world axis through a world point by degrees, moving and turning the object.
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

private:
    GameObject& owner_;
};

} // namespace platform
