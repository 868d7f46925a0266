#include "scenes/level/RoadPath.hpp"

#include <algorithm>
#include <cmath>

namespace game {

RoadPath::RoadPath(std::vector<platform::meshes::RoadSample> samples, float width)
    : samples_(std::move(samples)), width_(width) {
    length_ = samples_.empty() ? 0 : samples_.back().distance;
}

RoadPoint RoadPath::at(float along) const {
    RoadPoint p;
    if (samples_.empty()) return p;
    along = std::clamp(along, 0.0f, length_);
    auto it = std::lower_bound(samples_.begin(), samples_.end(), along,
                               [](const platform::meshes::RoadSample& s, float d) { return s.distance < d; });
    if (it == samples_.begin()) it = samples_.begin() + 1;
    if (it == samples_.end()) it = samples_.end() - 1;
    const auto& b = *it;
    const auto& a = *(it - 1);
    const float span = std::max(b.distance - a.distance, 1e-4f);
    const float t = std::clamp((along - a.distance) / span, 0.0f, 1.0f);
    p.position = glm::mix(a.position, b.position, t);
    p.tangent = glm::normalize(glm::mix(a.tangent, b.tangent, t));
    p.right = glm::normalize(glm::vec3(p.tangent.z, 0, -p.tangent.x)); // +x for travel along +z
    return p;
}

float RoadPath::project(glm::vec3 pos, float& side, float hint, float window) const {
    side = 0;
    if (samples_.size() < 2) return 0;
    std::size_t lo = 0, hi = samples_.size() - 1;
    if (window > 0) {
        auto first = std::lower_bound(samples_.begin(), samples_.end(), hint - window,
                                      [](const platform::meshes::RoadSample& s, float d) { return s.distance < d; });
        auto last = std::lower_bound(samples_.begin(), samples_.end(), hint + window,
                                     [](const platform::meshes::RoadSample& s, float d) { return s.distance < d; });
        lo = std::size_t(std::max<std::ptrdiff_t>(0, first - samples_.begin() - 1));
        hi = std::min(samples_.size() - 1, std::size_t(last - samples_.begin()));
    }
    float best = 1e30f, bestAlong = 0;
    const glm::vec2 q(pos.x, pos.z);
    for (std::size_t i = lo; i < hi; ++i) {
        const glm::vec2 a(samples_[i].position.x, samples_[i].position.z);
        const glm::vec2 b(samples_[i + 1].position.x, samples_[i + 1].position.z);
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 1e-9f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const glm::vec2 c = a + ab * t;
        const float d2 = glm::dot(q - c, q - c);
        if (d2 < best) {
            best = d2;
            bestAlong = glm::mix(samples_[i].distance, samples_[i + 1].distance, t);
            const glm::vec2 r(samples_[i].right.x, samples_[i].right.z);
            side = glm::dot(q - c, r);
        }
    }
    return bestAlong;
}

float RoadPath::curvatureAhead(float along, float ahead) const {
    const RoadPoint a = at(along), b = at(along + ahead);
    const float cross = a.tangent.z * b.tangent.x - a.tangent.x * b.tangent.z; // positive: b turned right
    const float angle = std::atan2(cross, glm::dot(a.tangent, b.tangent));
    return angle / std::max(ahead, 1.0f);
}

} // namespace game
