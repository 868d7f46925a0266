#include "scenes/level/ChaseCamera.hpp"

#include "platform/Engine.hpp"

#include <cmath>

namespace game {
using namespace platform;

bool ChaseCamera::place(glm::vec3& eye, glm::vec3& aim) const {
    GameObject* t = target_.get();
    if (!t) return false;
    const glm::vec3 pos = t->transform().position();
    glm::vec3 fwd = t->transform().forward();
    fwd.y = 0;
    fwd = glm::length(fwd) > 1e-3f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
    eye = pos - fwd * distance + glm::vec3(0, height, 0);
    aim = pos + glm::vec3(0, lookHeight, 0);
    return true;
}

void ChaseCamera::snap() {
    glm::vec3 eye, aim;
    if (!place(eye, aim)) return;
    transform().setPosition(eye);
    transform().lookAt(aim);
    placed_ = true;
}

void ChaseCamera::lateUpdate() {
    if (!target_ || !target_->activeInHierarchy()) {
        target_ = GameObject::findWithTag("Player");
        placed_ = false;
    }
    glm::vec3 eye, aim;
    if (!place(eye, aim)) return;
    if (!placed_) snap();
    const float dt = Time::deltaTime();
    glm::vec3 p = transform().position();
    p = glm::mix(p, eye, 1.0f - std::exp(-followRate * dt));
    // Keep clear of the ground under the camera and of a bank between it and the truck
    // (sampled along the sight line, so the truck's own load never pulls the camera in).
    if (ground) {
        for (int i = 1; i <= 4; ++i) {
            const glm::vec3 q = glm::mix(aim, p, float(i) / 4.0f);
            const float floor = ground->heightAt(q.x, q.z) + groundClearance * float(i) / 4.0f;
            if (q.y < floor) p.y += (floor - q.y) * 4.0f / float(i);
        }
        p.y = std::max(p.y, ground->heightAt(p.x, p.z) + groundClearance);
    }
    transform().setPosition(p);
    transform().lookAt(aim);
}

} // namespace game
