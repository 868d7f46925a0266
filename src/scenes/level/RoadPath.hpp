#pragma once
// A level's road as the scene uses it: the centre line sampled every couple of metres with
// heights, and look-ups by distance along it or from a world position. Traffic, the truck's
// start, the finish and the built-in driver all place themselves with it, every fixed step,
// so both look-ups go through indexes built with the road: a table from whole metres along
// the road to the sample there, and a grid of ground squares listing the pieces of road that
// cross each.
#include "platform/Meshes.hpp"

#include <cstdint>
#include <vector>

namespace game {

struct RoadPoint {
    glm::vec3 position{0.0f};
    glm::vec3 tangent{0, 0, 1};
    glm::vec3 right{1, 0, 0};
};

class RoadPath {
public:
    RoadPath() = default;
    RoadPath(std::vector<platform::meshes::RoadSample> samples, float width);

    float length() const { return length_; }
    float width() const { return width_; }
    float laneOffset() const { return width_ * 0.25f; } // lane centre from the road centre
    const std::vector<platform::meshes::RoadSample>& samples() const { return samples_; }

    // The centre line at a distance from the start (clamped to the road).
    RoadPoint at(float along) const;
    // A point beside the centre line: side metres to the right of travel.
    glm::vec3 beside(float along, float side) const { const RoadPoint p = at(along); return p.position + p.right * side; }
    // Distance along the road of the point nearest to pos; searches the whole road, or only
    // within `window` metres of `hint` when window > 0. side gets the signed offset.
    float project(glm::vec3 pos, float& side, float hint = 0, float window = 0) const;
    // A point that does not move, projected again and again with a window that does (a
    // crossing the driver looks out for): its nearest point on every piece of the road, kept,
    // so that each projection is a scan of numbers with the result of project().
    struct Landmark {
        std::vector<float> gap;   // squared distance to piece i (sample i to i + 1)
        std::vector<float> along; // metres along the road to that piece's nearest point
        // nearest[k][i]: the first of the nearest pieces among i .. i + 2^k - 1, so that a
        // window's nearest is two look-ups rather than a scan of every piece in it.
        std::vector<std::vector<std::uint32_t>> nearest;
    };
    Landmark landmark(glm::vec3 pos) const;
    float project(const Landmark& mark, float hint, float window) const;
    // Signed curvature (1/m, positive turning right) averaged over the next `ahead` metres.
    float curvatureAhead(float along, float ahead) const;

private:
    // The first sample at or past `along` (the lower bound by distance).
    std::size_t sampleFrom(float along) const;
    void buildIndex();
    // The pieces a window of `window` metres either side of `hint` looks at.
    void pieces(float hint, float window, std::size_t& from, std::size_t& to) const;
    // The point of piece i nearest to q: squared distance and where along the piece (0..1).
    void nearestOn(std::size_t i, glm::vec2 q, float& d2, float& t) const;
    // Offers the piece from sample i to i + 1 as the nearest to q.
    void consider(std::size_t i, glm::vec2 q, float& best, std::size_t& bestPiece, float& bestT) const;

    std::vector<platform::meshes::RoadSample> samples_;
    float width_ = 8, length_ = 0;
    std::vector<std::uint32_t> byMetre_;      // [m]: sampleFrom(m)
    glm::vec2 gridOrigin_{0.0f};
    int gridCols_ = 0, gridRows_ = 0;
    std::vector<std::uint32_t> cellStart_;    // [cell]..[cell + 1]: its pieces in cellPieces_
    std::vector<std::uint32_t> cellPieces_;   // piece i runs from sample i to i + 1
};

} // namespace game
