#include "scenes/level/ChaseCamera.hpp"

#include "platform/Engine.hpp"

#include <algorithm>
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

float ChaseCamera::clearFraction(glm::vec3 from, glm::vec3 to, const SightBlocker& b) {
    // Where the line crosses the crown's circle, seen from above ...
    const glm::vec2 a{from.x, from.z}, d = glm::vec2{to.x, to.z} - a;
    const float dd = glm::dot(d, d);
    if (dd < 1e-9f) return 1.0f;
    const glm::vec2 m = a - b.centre;
    const float half = glm::dot(m, d), c = glm::dot(m, m) - b.radius * b.radius;
    const float disc = half * half - dd * c;
    if (disc < 0.0f) return 1.0f;
    const float root = std::sqrt(disc);
    const float t0 = std::max((-half - root) / dd, 0.0f), t1 = std::min((-half + root) / dd, 1.0f);
    if (t0 >= t1) return 1.0f;
    // ... and within its height while it does.
    const float y0 = glm::mix(from.y, to.y, t0), y1 = glm::mix(from.y, to.y, t1);
    if (std::max(y0, y1) < b.bottom || std::min(y0, y1) > b.top) return 1.0f;
    if (y0 >= b.bottom && y0 <= b.top) return t0;
    return glm::mix(t0, t1, ((y0 < b.bottom ? b.bottom : b.top) - y0) / (y1 - y0));
}

float ChaseCamera::clearFraction(glm::vec3 from, glm::vec3 to, const std::vector<SightBlocker>& blockers) {
    float best = 1.0f;
    for (const SightBlocker& b : blockers) best = std::min(best, clearFraction(from, to, b));
    return best;
}

namespace {

MaterialRef ghostMaterial() {
    static MaterialRef m = [] {
        auto mat = std::make_shared<Material>();
        mat->name = "faded crown";
        mat->color = {1, 1, 1, 0.3f};
        return mat;
    }();
    return m;
}

} // namespace

void ChaseCamera::fade(std::vector<MeshRenderer*> now) {
    for (auto& f : faded_)
        if (MeshRenderer* r = f.renderer.get(); r && std::find(now.begin(), now.end(), r) == now.end()) r->setMaterial(f.own);
    std::erase_if(faded_, [&](const Faded& f) {
        return !f.renderer || std::find(now.begin(), now.end(), f.renderer.get()) == now.end();
    });
    for (MeshRenderer* r : now) {
        if (std::any_of(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.renderer.get() == r; })) continue;
        faded_.push_back(Faded{r, r->material()});
        r->setMaterial(ghostMaterial());
    }
}

void ChaseCamera::keepInSight(glm::vec3 aim, glm::vec3& p, float dt) {
    // In at once to just short of the first crown on the line, out again gently.
    const float length = std::max(glm::length(p - aim), 1e-3f);
    const float clear = clearFraction(aim, p, *blockers);
    const float want = clear >= 1.0f ? 1.0f : std::max(closest / length, clear - 0.6f / length);
    reach_ = want < reach_ ? want : glm::mix(reach_, want, 1.0f - std::exp(-releaseRate * dt));
    p = aim + (p - aim) * reach_;
    // What is still in the way stands too near the truck: see through it.
    std::vector<MeshRenderer*> ghosts;
    if (clear < 1.0f)
        for (const SightBlocker& b : *blockers)
            if (MeshRenderer* r = b.renderer.get(); r && clearFraction(aim, p, b) < 1.0f) ghosts.push_back(r);
    fade(std::move(ghosts));
}

void ChaseCamera::snap() {
    glm::vec3 eye, aim;
    if (!place(eye, aim)) return;
    transform().setPosition(eye);
    transform().lookAt(aim);
    placed_ = true;
    free_ = eye;
    reach_ = 1.0f;
}

void ChaseCamera::lateUpdate() {
    if (!gameObject().engine().drawsFrames()) return; // a view nobody sees
    if (!target_ || !target_->activeInHierarchy()) {
        target_ = GameObject::findWithTag("Player");
        placed_ = false;
    }
    glm::vec3 eye, aim;
    if (!place(eye, aim)) return;
    if (!placed_) snap();
    const float dt = Time::deltaTime();
    glm::vec3 p = glm::mix(free_, eye, 1.0f - std::exp(-followRate * dt));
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
    free_ = p;
    if (blockers) keepInSight(aim, p, dt);
    transform().setPosition(p);
    if (shake_ > 1e-3f) {
        // Uneven frequencies on each axis read as a knock, not a wobble.
        shakeClock_ += dt;
        const float t = shakeClock_ * 40.0f;
        aim += glm::vec3(std::sin(t), std::sin(t * 1.37f + 1.0f), std::sin(t * 0.83f + 2.0f)) * shake_;
        shake_ *= std::exp(-7.0f * dt);
    }
    transform().lookAt(aim);
}

} // namespace game
