#pragma once
// A heightfield's ground, drawn by distance: the renderer cuts it into squares of chunkCells
// cells and draws each at full detail near the camera, with cells twice as wide past the first
// of detailDistances, four times past the second and eight times past the third (deep in the
// fog, where the eye cannot tell); where squares of different detail meet, the seam is closed.
// The field is the renderer's own (shared, never changed once drawn); a heightfield collider
// keeps its own.
// The material and the shadow flags are the MeshRenderer's.
#include "platform/Meshes.hpp"
#include "platform/Rendering.hpp"

#include <array>
#include <memory>

namespace platform {

class TerrainRenderer : public MeshRenderer {
public:
    std::shared_ptr<const meshes::Heightfield> field;
    meshes::TerrainColoring coloring = meshes::defaultTerrainColor;
    int chunkCells = 24;           // cells per side of a square (culling and detail), 4..160
    // Metres from the camera to a square's nearest point, nearest first.
    std::array<float, 3> detailDistances{100.0f, 250.0f, 500.0f};

    const TerrainRenderer* terrain() const override { return this; }
};

} // namespace platform
