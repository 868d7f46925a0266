#pragma once
// What the ground hides from the camera: for each direction across the view, how high the
// ground rises (height over distance, as the eye sees it) before each of a few distances out.
// A box wholly below that rise, and farther than the ground that makes it, is behind a hill.
// The rise is taken a little low, so ground drawn coarser than its field hides nothing it
// should not.
#include "platform/Meshes.hpp"

#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace platform {

class TerrainHorizon {
public:
    // `world`: the field's placement (a move and a turn about y at most); `forward`: the
    // camera's view direction. Covers `halfAngle` radians either side of it.
    void build(const meshes::Heightfield& field, const glm::mat4& world, glm::vec3 eye, glm::vec3 forward,
               float halfAngle);
    void clear() { bins_ = 0; }
    // True when the world box lies wholly behind the ground nearer than its nearest point.
    bool hides(glm::vec3 center, glm::vec3 extent) const;

private:
    // Metres out where the rise is kept: a box is judged by the ground nearer than the last
    // of them before it; nothing nearer than the first is hidden.
    static constexpr std::array<float, 6> rings{60.0f, 100.0f, 150.0f, 200.0f, 300.0f, 400.0f};

    glm::vec3 eye_{0.0f};
    float heading_ = 0.0f, binAngle_ = 1.0f;
    int bins_ = 0;
    std::vector<std::array<float, rings.size()>> rise_; // per direction, before each ring
};

} // namespace platform
