#pragma once
// Procedural mesh library: primitives and low-poly builders for terrain and roads. Everything
// is CPU data (no GPU needed, so scene builders and headless tests can call it), flat-shaded,
// coloured per vertex. Scenes build their own models from these and from MeshBuilder.
//
// Axes: +x right, +y up, +z forward (the way a vehicle faces). Lengths in metres.
// Faces wind counter-clockwise seen from outside (the right-handed cross product of the
// first two edges points outwards).
//
// Instancing: the renderer draws every renderer that shares one MeshRef and one
// MaterialRef in a single call, so build a mesh once and share it (2,000 trees cost
// a handful of draw calls when they use three or four meshes).
#include "platform/Rendering.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform::meshes {

// A palette the builders use; scenes may reuse it so props match.
namespace colors {
inline constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 asphalt{0.23f, 0.23f, 0.25f, 1.0f};
inline constexpr glm::vec4 paint{0.95f, 0.92f, 0.75f, 1.0f};
inline constexpr glm::vec4 gravel{0.55f, 0.50f, 0.42f, 1.0f};
inline constexpr glm::vec4 grass{0.35f, 0.58f, 0.25f, 1.0f};
inline constexpr glm::vec4 dirt{0.50f, 0.40f, 0.28f, 1.0f};
inline constexpr glm::vec4 rock{0.52f, 0.52f, 0.50f, 1.0f};
} // namespace colors

// Wraps built data for renderers (bounds computed). Share the result between renderers.
MeshRef share(Mesh mesh);

// ---- primitives (centred on the origin unless said otherwise) ----
Mesh box(glm::vec3 size, glm::vec4 color = colors::white);
// Axis along +y, from y = -height/2 to +height/2, closed ends.
Mesh cylinder(float radius, float height, int segments = 12, glm::vec4 color = colors::white);
// Base disc at y = 0, apex at y = height; the base is closed unless said otherwise.
Mesh cone(float radius, float height, int segments = 10, glm::vec4 color = colors::white, bool closedBase = true);
// In the xz plane at y = 0, facing +y. uvs span 0..1.
Mesh plane(glm::vec2 size, glm::vec4 color = colors::white);
// Icosphere: detail 0 = 20 faces, 1 = 80, 2 = 320.
Mesh sphere(float radius, int detail = 1, glm::vec4 color = colors::white);
// Eight corners: bottom -x-z, +x-z, +x+z, -x+z, then the top in the same order; a convex
// solid, its faces turned outwards.
Mesh hexahedron(const std::array<glm::vec3, 8>& corners, glm::vec4 color);
// A box whose top face is shorter than its bottom: topFront/topBack are how far the top's
// front and back edges come in from the bottom's (a sloped windscreen or bonnet), topNarrow
// how far its sides come in.
Mesh wedge(glm::vec3 size, float topFront, float topBack, glm::vec4 color, float topNarrow = 0.0f);
// The unit icosphere with shared vertices and no colours, faces turned outwards: to be
// shaped vertex by vertex, then made drawable with flatShaded.
Mesh icosphere(int detail);
// Unshares the vertices of a shaped solid, one colour and flat normals, bounds computed.
Mesh flatShaded(Mesh shared, glm::vec4 color);

// ---- terrain ----
// cols x rows heights (x by z), cellSize apart, centred on the origin, the same layout as
// a heightfield Collider (heights[row * cols + col]; row 0 at the most negative z).
struct Heightfield {
    int cols = 0, rows = 0;
    float cellSize = 1.0f;
    std::vector<float> heights;

    Heightfield() = default;
    Heightfield(int cols, int rows, float cellSize, float height = 0.0f);
    float& at(int col, int row) { return heights[std::size_t(row) * std::size_t(cols) + std::size_t(col)]; }
    float at(int col, int row) const { return heights[std::size_t(row) * std::size_t(cols) + std::size_t(col)]; }
    glm::vec2 extent() const { return {float(cols - 1) * cellSize, float(rows - 1) * cellSize}; }
    glm::vec3 vertex(int col, int row) const; // local position of a grid point
    // Height under a local (x, z), interpolated on the same triangles the mesh draws;
    // clamped to the edge outside the grid. Inline: the renderer samples it thousands of
    // times a frame.
    float heightAt(float x, float z) const {
        if (cols < 2 || rows < 2 || heights.empty()) return 0.0f;
        const glm::vec2 half = extent() * 0.5f;
        const float fx = std::clamp((x + half.x) / cellSize, 0.0f, float(cols - 1));
        const float fz = std::clamp((z + half.y) / cellSize, 0.0f, float(rows - 1));
        const int c = std::min(int(fx), cols - 2), r = std::min(int(fz), rows - 2);
        const float tx = fx - float(c), tz = fz - float(r);
        const float h00 = at(c, r), h10 = at(c + 1, r), h01 = at(c, r + 1), h11 = at(c + 1, r + 1);
        // Cells split along the (c,r)-(c+1,r+1) diagonal, as the mesh draws them.
        if (tz >= tx) return h00 + (h11 - h01) * tx + (h01 - h00) * tz;
        return h00 + (h10 - h00) * tx + (h11 - h10) * tz;
    }
    // Smooth random hills: amplitude metres, features about wavelength metres wide.
    void addHills(float amplitude, float wavelength, std::uint32_t seed);
};

// Colour of a terrain vertex from its position and the face's normal.
using TerrainColoring = std::function<glm::vec4(glm::vec3 position, glm::vec3 normal)>;
// Grass on flat ground, dirt on slopes, rock on steep faces, with a little variation.
glm::vec4 defaultTerrainColor(glm::vec3 position, glm::vec3 normal);
Mesh terrain(const Heightfield& field, const TerrainColoring& coloring = defaultTerrainColor);

// ---- roads ----
// A point on a road's centre line.
struct RoadSample {
    glm::vec3 position{0.0f};
    glm::vec3 tangent{0.0f, 0.0f, 1.0f}; // unit, along travel, horizontal
    glm::vec3 right{1.0f, 0.0f, 0.0f};   // unit, horizontal
    float distance = 0.0f;               // metres from the first point
};
// Catmull-Rom through the points (the curve passes through every point), sampled about
// `spacing` metres apart along its length. Fewer than two points give no samples.
std::vector<RoadSample> sampleSpline(const std::vector<glm::vec3>& points, float spacing = 2.0f);
float splineLength(const std::vector<RoadSample>& samples);

struct RoadStyle {
    float width = 7.0f;        // asphalt, metres
    float vergeWidth = 1.5f;   // gravel shoulder on each side
    float vergeDrop = 0.15f;   // the verge's outer edge sits this far below the road
    float lineWidth = 0.15f;   // centre-line paint
    float dashLength = 3.0f;   // centre line: painted metres, then gap metres
    float gapLength = 4.0f;
    bool dashes = true;        // the dashed centre line (a far stand-in can leave it out)
    float edgeLineInset = 0.3f; // solid edge lines this far inside the asphalt edge; < 0 = none
    float wornEdge = 0.0f;     // metres of worn asphalt (wornColor) along each edge; 0 = none
    float centreBand = 0.0f;   // metres down the middle in centreColor, between the wheel paths; 0 = none
    float spacing = 2.0f;      // metres between cross sections
    glm::vec4 asphaltColor = colors::asphalt;
    glm::vec4 paintColor = colors::paint;
    glm::vec4 vergeColor = colors::gravel;
    glm::vec4 wornColor = colors::asphalt, centreColor = colors::asphalt;
};
// The road ribbon (asphalt, verges, paint slightly above) through the spline's samples.
Mesh road(const std::vector<RoadSample>& samples, const RoadStyle& style = {});
inline Mesh road(const std::vector<glm::vec3>& points, const RoadStyle& style = {}) {
    return road(sampleSpline(points, style.spacing), style);
}
// The same ribbon in stretches of about pieceLength metres (for culling and far stand-ins).
std::vector<Mesh> roadPieces(const std::vector<RoadSample>& samples, const RoadStyle& style = {},
                             float pieceLength = 100.0f);
// Brings the terrain to the road: within halfWidth of the centre line the ground sits
// `below` metres under the road; out to halfWidth + blend it eases back to the hills.
// fieldOrigin is the terrain object's world position.
void flattenUnderRoad(Heightfield& field, glm::vec3 fieldOrigin, const std::vector<RoadSample>& samples,
                      float halfWidth, float blend, float below = 0.05f);

} // namespace platform::meshes
