#include "platform/render/TerrainHorizon.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr float lowered = 1.0f;       // metres the ground is taken below its field
constexpr float binDegrees = 1.0f;    // width of a direction
constexpr float firstSample = 8.0f;   // metres out: nearer ground hides only what is near too
constexpr float pi = 3.14159265f;
} // namespace

void TerrainHorizon::build(const meshes::Heightfield& f, const glm::mat4& world, glm::vec3 eye, glm::vec3 forward,
                           float halfAngle) {
    eye_ = eye;
    heading_ = std::atan2(forward.x, forward.z);
    binAngle_ = glm::radians(binDegrees);
    bins_ = int(std::ceil(2.0f * halfAngle / binAngle_));
    rise_.resize(std::size_t(bins_));
    const glm::mat4 toField = glm::inverse(world);
    const glm::vec3 eyeLocal(toField * glm::vec4(eye, 1.0f));
    const glm::mat3 turn(toField);
    for (int b = 0; b < bins_; ++b) {
        const float a = heading_ - halfAngle + (float(b) + 0.5f) * binAngle_;
        const glm::vec3 dir = turn * glm::vec3(std::sin(a), 0.0f, std::cos(a));
        float best = -1e30f;
        float r = firstSample;
        for (std::size_t k = 0; k < rings.size(); ++k) {
            // Steps of a sixth of the distance (at least one cell): finer near, where the
            // ground is drawn fine. A crest between two samples hides less than it could.
            for (; r < rings[k]; r += std::max(f.cellSize, r / 6.0f)) {
                const glm::vec3 p = eyeLocal + dir * r;
                best = std::max(best, (f.heightAt(p.x, p.z) - lowered - eyeLocal.y) / r);
            }
            rise_[std::size_t(b)][k] = best;
        }
    }
}

bool TerrainHorizon::hides(glm::vec3 c, glm::vec3 e) const {
    if (bins_ == 0) return false;
    const glm::vec2 rel(c.x - eye_.x, c.z - eye_.z);
    const glm::vec2 gap = glm::max(glm::abs(rel) - glm::vec2(e.x, e.z), glm::vec2(0.0f));
    const float nearest = glm::length(gap);
    if (nearest < rings[0]) return false;
    std::size_t ring = 0;
    while (ring + 1 < rings.size() && rings[ring + 1] <= nearest) ++ring;
    // The highest the box reaches as the eye sees it.
    const float top = c.y + e.y - eye_.y;
    const float farthest = glm::length(glm::abs(rel) + glm::vec2(e.x, e.z));
    const float rise = top / (top > 0 ? nearest : farthest);
    // The directions the box spans: no point of it lies farther than its footprint's half
    // diagonal off the ray to its middle, nor nearer the eye than its nearest point.
    const float off = glm::length(glm::vec2(e.x, e.z)) / nearest;
    if (off >= 1.0f) return false;
    const float middle = std::remainder(std::atan2(rel.x, rel.y) - heading_, 2.0f * pi);
    const float spread = std::asin(off);
    const float lo = middle - spread, hi = middle + spread;
    const float half = float(bins_) * binAngle_ * 0.5f;
    const int b0 = int(std::floor((lo + half) / binAngle_)), b1 = int(std::floor((hi + half) / binAngle_));
    if (b0 < 0 || b1 >= bins_) return false;
    for (int b = b0; b <= b1; ++b)
        if (rise >= rise_[std::size_t(b)][ring]) return false;
    return true;
}

} // namespace platform
