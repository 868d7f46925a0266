#pragma once
// A heightfield's ground, drawn by distance: the renderer cuts it into squares of chunkCells
// cells and draws each at full detail near the camera, with cells twice as wide past
// coarseDistance and four times as wide past coarserDistance (in the fog, where the eye cannot
// tell); where squares of different detail meet, the seam is closed. The field is the
// renderer's own (shared, never changed once drawn); a heightfield collider keeps its own.
// The material and the shadow flags are the MeshRenderer's.
#include "platform/Meshes.hpp"
#include "platform/Rendering.hpp"

#include <memory>

namespace platform {

class TerrainRenderer : public MeshRenderer {
public:
    std::shared_ptr<const meshes::Heightfield> field;
    meshes::TerrainColoring coloring = meshes::defaultTerrainColor;
    int chunkCells = 24;           // cells per side of a square (culling and detail), 4..160
    float coarseDistance = 150.0f; // metres from the camera to a square's nearest point
    float coarserDistance = 400.0f;

    const TerrainRenderer* terrain() const override { return this; }
};

} // namespace platform
