#pragma once
// One square of a heightfield at one level of detail, in the form the GPU draws it.
//
// A patch samples every `step`-th grid point of its cells (and always its last row and
// column), and splits each cell along the same diagonal as the heightfield, so at step 1 it
// draws exactly the faces of meshes::terrain. Every grid point is stored twice: each face
// keeps its own normal and colour in its last vertex, one copy per face that ends on it, and
// shares its other two corners with its neighbours (a third of the vertices of unshared faces).
//
// Where a patch borders a coarser one, the coarser edge runs straight past some of this
// patch's edge points: the gap in between is closed by thin upright triangles along that
// edge, drawn with the colour and light of the face beside them, so no crack opens and the
// patch's own faces stay as they are. The indices depend only on the patch's shape and the
// ratios at its four edges, so patches of one shape share them.
//
// The faces are listed block by block (blockCells drawn cells a side), then the seam's fill,
// so a near patch can be drawn in parts: only the blocks in view, and each block with only
// the lookups (ground detail, shadow) that reach it.
#include "platform/Meshes.hpp"
#include "platform/render/VertexFormat.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

struct PatchShape {
    int cellsX = 0, cellsZ = 0; // grid cells covered along x and z
    int step = 1;               // grid cells per drawn cell
    bool operator==(const PatchShape&) const = default;
};

// How much coarser than this patch each neighbour is (1 = the same or finer, 2, 4, ...):
// south (first row), east (last column), north (last row), west (first column).
using EdgeRatios = std::array<int, 4>;

// Vertices of the patch whose first cell is (col0, row0) of the field, in the field's frame.
std::vector<GpuVertex> terrainPatchVertices(const meshes::Heightfield& field, const meshes::TerrainColoring& coloring,
                                            int col0, int row0, PatchShape shape);
// A run of a patch's index list: the faces of the drawn cells [col0, col0 + cols) x
// [row0, row0 + rows), counted in grid cells from the patch's first; the seam's fill has
// no cells (cols = rows = 0).
struct PatchBlock {
    int col0 = 0, row0 = 0, cols = 0, rows = 0;
    std::uint32_t first = 0, count = 0; // indices
};
inline constexpr int blockCells = 4;

// Triangles (last vertex of each carries the face) for that shape and those edges; `blocks`,
// if given, receives the runs in the order they are listed.
std::vector<std::uint16_t> terrainPatchIndices(PatchShape shape, EdgeRatios ratios,
                                               std::vector<PatchBlock>* blocks = nullptr);
// Largest cells per side of a patch whose step-1 vertices fit 16-bit indices.
inline constexpr int maxPatchCells = 160;

} // namespace platform
