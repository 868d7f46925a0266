// What the GPU is given: meshes with shared corners and 16-bit pieces, and terrain patches
// whose seams close. No GL: these check the data the renderer uploads.
#include "platform/Meshes.hpp"
#include "platform/render/MeshUpload.hpp"
#include "platform/render/TerrainPatch.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <tuple>

using namespace platform;
namespace m = platform::meshes;

namespace {

// A face as the shader draws it: three corners in winding order (started at the smallest),
// the normal and colour its last vertex carries.
struct Face {
    std::array<std::array<float, 3>, 3> corners;
    std::uint32_t normal;
    std::array<std::uint8_t, 4> color;
    // Sorting and equality both go through this one tuple, so faces that sort as equal are also
    // equal in the list comparisons.
    auto tie() const { return std::tie(corners, normal, color); }
    bool operator<(const Face& o) const { return tie() < o.tie(); }
    bool operator==(const Face& o) const { return tie() == o.tie(); }
};

Face face(glm::vec3 a, glm::vec3 b, glm::vec3 c, std::uint32_t normal, const std::uint8_t* color) {
    Face f;
    std::array<std::array<float, 3>, 3> p = {{{a.x, a.y, a.z}, {b.x, b.y, b.z}, {c.x, c.y, c.z}}};
    // Arrays compare element by element, so the smallest corner is the one with the lowest x, then
    // y, then z.
    const auto first = std::size_t(std::min_element(p.begin(), p.end()) - p.begin());
    // A cyclic turn, not a sort: with `first` = 2 the corners come out as p[2], p[0], p[1]. The
    // same triangle started at another corner compares equal, while one wound the other way does
    // not.
    for (std::size_t k = 0; k < 3; ++k) f.corners[k] = p[(first + k) % 3];
    f.normal = normal;
    std::memcpy(f.color.data(), color, 4);
    return f;
}

// The reference list for an unprepared mesh. Normal and colour come from a triangle's first index
// here but from its last in the `MeshUpload` overload, so the two lists match only if the upload
// puts the first corner's values on the vertex drawn last.
std::vector<Face> facesOf(const Mesh& mesh) {
    std::vector<Face> out;
    // Adding 2 to `t`, rather than subtracting from the size, keeps an empty index list from
    // wrapping around, and leaves out an incomplete triple at the end.
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t* i = &mesh.indices[t];
        if (i[0] >= mesh.positions.size() || i[1] >= mesh.positions.size() || i[2] >= mesh.positions.size()) continue;
        std::uint8_t c[4];
        // A mesh without colours counts as white.
        packColor(mesh.colors.empty() ? glm::vec4(1.0f) : mesh.colors[i[0]], c);
        out.push_back(face(mesh.positions[i[0]], mesh.positions[i[1]], mesh.positions[i[2]], packNormal(mesh.normals[i[0]]), c));
    }
    // Sorted because the upload may list faces in another order. Duplicates stay, so a face lost
    // or drawn twice still shows up as a difference.
    std::sort(out.begin(), out.end());
    return out;
}

// `n` counts vertices, while `vertices` is addressed in bytes, hence the factor `vertexSize()`.
// The reference points into `u` and must not outlive it.
const GpuVertex& vertexAt(const MeshUpload& u, std::size_t n) {
    return *reinterpret_cast<const GpuVertex*>(&u.vertices[n * u.vertexSize()]);
}

std::vector<Face> facesOf(const MeshUpload& u) {
    std::vector<Face> out;
    for (const MeshUpload::Piece& p : u.pieces)
        for (std::uint32_t k = 0; k < p.indexCount; k += 3) {
            // Indices count from the start of their piece, so `firstVertex` has to be added before
            // a vertex is looked up. This is what lets 16 bits suffice for a mesh with more
            // vertices than they can number.
            const std::uint16_t* i = &u.indices[p.firstIndex + k];
            const GpuVertex& a = vertexAt(u, p.firstVertex + i[0]);
            const GpuVertex& b = vertexAt(u, p.firstVertex + i[1]);
            const GpuVertex& c = vertexAt(u, p.firstVertex + i[2]);
            out.push_back(face(a.position, b.position, c.position, c.normal, c.color));
        }
    std::sort(out.begin(), out.end());
    return out;
}

// Möller-Trumbore: does the segment from p to q cross the triangle?
bool segmentHits(glm::vec3 p, glm::vec3 q, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    // `d` keeps the segment's full length, so `t` runs from 0 at p to 1 at q and the final range
    // check confines the hit to the segment.
    const glm::vec3 d = q - p, e1 = b - a, e2 = c - a, h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    // A segment parallel to the triangle, or a triangle without area, counts as a miss and avoids
    // dividing by almost zero.
    if (std::abs(det) < 1e-12f) return false;
    const glm::vec3 s = p - a;
    const float u = glm::dot(s, h) / det;
    const glm::vec3 qv = glm::cross(s, e1);
    const float v = glm::dot(d, qv) / det, t = glm::dot(e2, qv) / det;
    // The small slack on `u` and `v` keeps a segment that passes through an edge shared by two
    // triangles from slipping between them through rounding.
    return u >= -1e-5f && v >= -1e-5f && u + v <= 1 + 1e-5f && t >= 0 && t <= 1;
}

struct Patch {
    std::vector<GpuVertex> vertices;
    std::vector<std::uint16_t> indices;
};

} // namespace

TEST(UploadForm, MeshesKeepEveryFaceWithFewerVerticesAndSmallIndices) {
    m::Heightfield field(90, 40, 4.0f); // 356 x 156 m: more than one square
    field.addHills(6, 40, 3);
    std::vector<std::pair<const char*, Mesh>> meshes;
    meshes.emplace_back("box", m::box({1, 2, 3}, {0.2f, 0.4f, 0.6f, 1}));
    meshes.emplace_back("cylinder", m::cylinder(1, 2, 12));
    meshes.emplace_back("sphere", m::sphere(1, 2));
    meshes.emplace_back("terrain", m::terrain(field));
    for (auto& [name, mesh] : meshes) {
        const MeshUpload u = prepareUpload(mesh);
        EXPECT_EQ(facesOf(u), facesOf(mesh)) << name;
        // Strictly fewer than two thirds of the mesh's own vertices must remain, so an upload that
        // merely copies them fails.
        EXPECT_LT(u.vertices.size() / u.vertexSize(), mesh.positions.size() * 2 / 3) << name;
        for (const MeshUpload::Piece& p : u.pieces) {
            for (std::uint32_t k = 0; k < p.indexCount; ++k) ASSERT_LT(u.indices[p.firstIndex + k], p.vertexCount) << name;
            for (std::uint32_t v = 0; v < p.vertexCount; ++v) {
                const glm::vec3 at = vertexAt(u, p.firstVertex + v).position;
                // A piece's box has to enclose its vertices on each axis; the millimetre allows
                // for rounding in centre and extent.
                ASSERT_TRUE(glm::all(glm::lessThanEqual(glm::abs(at - p.center), p.extent + 1e-3f))) << name;
            }
        }
    }
    // The 356 m field is cut into squares of the ground plan; small meshes stay whole.
    const auto squares = [](float metres) { return std::size_t(std::ceil(metres / squareSize)); };
    // Both sides are rounded up to whole squares and multiplied. Were a square 100 m wide, 356 m
    // by 156 m would give 4 x 2 = 8 pieces.
    EXPECT_EQ(prepareUpload(meshes[3].second).pieces.size(), squares(356) * squares(156));
    EXPECT_EQ(prepareUpload(meshes[2].second).pieces.size(), 1u);
}

// Many meshes at once, shared among workers, come out as each would alone and in order.
TEST(UploadForm, ManyMeshesAtOnceAreEachAsAlone) {
    m::Heightfield field(60, 30, 4.0f);
    field.addHills(6, 40, 3);
    std::vector<Mesh> meshes;
    // The boxes differ in width and colour, so results handed back in the wrong order would not
    // match.
    for (int i = 0; i < 9; ++i) meshes.push_back(m::box({1.0f + float(i), 2, 3}, {0.1f * float(i), 0.4f, 0.6f, 1}));
    meshes.push_back(m::terrain(field));
    meshes.push_back(m::plane({2, 2}));
    meshes.push_back(m::sphere(1, 2));
    // The pointers are taken after the last `push_back`, since a growing vector would move the
    // meshes and leave them dangling.
    std::vector<const Mesh*> all;
    for (const Mesh& mesh : meshes) all.push_back(&mesh);
    const std::vector<MeshUpload> forms = prepareUploads(all);
    ASSERT_EQ(forms.size(), meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const MeshUpload alone = prepareUpload(meshes[i]);
        EXPECT_EQ(forms[i].vertices, alone.vertices) << i;
        EXPECT_EQ(forms[i].indices, alone.indices) << i;
        EXPECT_EQ(forms[i].pieces.size(), alone.pieces.size()) << i;
        EXPECT_EQ(forms[i].textured, alone.textured) << i;
    }
    EXPECT_TRUE(prepareUploads({}).empty());
}

TEST(UploadForm, TexturedMeshesKeepTheirCoordinatesAndBadIndicesAreDropped) {
    Mesh quad = m::plane({2, 2});
    // The plane's own two triangles account for the six indices expected below; this third one
    // must vanish without taking them along.
    quad.indices.insert(quad.indices.end(), {0, 1, 999}); // names no vertex
    const MeshUpload u = prepareUpload(quad);
    ASSERT_TRUE(u.textured);
    EXPECT_EQ(u.indices.size(), 6u);
    for (std::size_t v = 0; v < u.vertices.size() / u.vertexSize(); ++v) {
        const auto& t = *reinterpret_cast<const TexturedGpuVertex*>(&u.vertices[v * u.vertexSize()]);
        // Vertices may be reordered, so the source vertex is found by exact position. That works
        // because the plane's corners lie at different places.
        const auto it = std::find(quad.positions.begin(), quad.positions.end(), t.v.position);
        ASSERT_NE(it, quad.positions.end());
        EXPECT_EQ(t.uv, quad.uvs[std::size_t(it - quad.positions.begin())]);
    }
}

TEST(UploadForm, TerrainPatchAtFullDetailDrawsTheTerrainsOwnFaces) {
    m::Heightfield field(13, 9, 5.0f);
    field.addHills(8, 20, 5);
    // 13 x 9 points enclose 12 x 8 cells, so the patch covers the whole field, at a step of one
    // cell.
    const PatchShape shape{12, 8, 1};
    const std::vector<GpuVertex> v = terrainPatchVertices(field, m::defaultTerrainColor, 0, 0, shape);
    const std::vector<std::uint16_t> idx = terrainPatchIndices(shape, {1, 1, 1, 1});
    std::vector<Face> drawn;
    for (std::size_t k = 0; k < idx.size(); k += 3)
        drawn.push_back(face(v[idx[k]].position, v[idx[k + 1]].position, v[idx[k + 2]].position, v[idx[k + 2]].normal,
                             v[idx[k + 2]].color));
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, facesOf(m::terrain(field)));
    // Corners must be shared: at two triangles a cell, 96 cells make 576 indices, and fewer than
    // 288 vertices may serve them.
    EXPECT_LT(v.size(), idx.size() / 2);
}

// A patch's faces come block by block, then the seam's fill: the runs follow each other
// over the whole list, and each block's faces lie in its own cells.
TEST(UploadForm, TerrainPatchBlocksListEachFaceOnceInItsOwnCells) {
    m::Heightfield field(30, 30, 5.0f);
    field.addHills(8, 20, 5);
    struct Case {
        PatchShape shape;
        EdgeRatios ratios;
    };
    // The patches start at column 2, row 3, so the widest reaches point 26 by 27 of a field whose
    // last point is 29. The cases mix steps of 1, 2 and 8 cells, sides that are no multiple of the
    // seam ratios, and edges with and without a coarser neighbour.
    const Case cases[] = {{{24, 24, 1}, {1, 1, 1, 1}}, {{13, 21, 1}, {2, 1, 4, 1}}, {{24, 24, 2}, {1, 2, 1, 2}},
                          {{24, 24, 8}, {1, 1, 1, 1}}};
    for (const Case& c : cases) {
        const std::vector<GpuVertex> v = terrainPatchVertices(field, m::defaultTerrainColor, 2, 3, c.shape);
        std::vector<PatchBlock> blocks;
        const std::vector<std::uint16_t> idx = terrainPatchIndices(c.shape, c.ratios, &blocks);
        EXPECT_EQ(idx, terrainPatchIndices(c.shape, c.ratios)) << "the same list with or without its blocks";
        // Where the next run must begin. Matching it block after block, and the index count at the
        // end, rules out gaps and overlaps.
        std::uint32_t next = 0;
        int cells = 0;
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const PatchBlock& k = blocks[b];
            EXPECT_EQ(k.first, next);
            next += k.count;
            // A block of no columns marks the seam's fill, which belongs to no cells and so skips
            // the bounds check.
            if (k.cols == 0) {
                EXPECT_EQ(b + 1, blocks.size()) << "the fill comes last";
                continue;
            }
            cells += k.cols * k.rows;
            const glm::vec3 lo = field.vertex(2 + k.col0, 3 + k.row0);
            const glm::vec3 hi = field.vertex(2 + k.col0 + k.cols, 3 + k.row0 + k.rows);
            for (std::uint32_t i = k.first; i < k.first + k.count; ++i) {
                const glm::vec3 p = v[idx[i]].position;
                // Compared without tolerance: patch vertices must have the very x and z that the
                // field gives for its points. Height is left out, as blocks divide the ground
                // plan.
                EXPECT_TRUE(p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z);
            }
        }
        EXPECT_EQ(next, idx.size());
        // Blocks count field cells whatever the step, so the 24 x 24 patches total 576 at steps 1,
        // 2 and 8 alike.
        EXPECT_EQ(cells, c.shape.cellsX * c.shape.cellsZ);
        const bool seams = c.ratios != EdgeRatios{1, 1, 1, 1};
        EXPECT_EQ(blocks.back().cols == 0, seams);
    }
}

TEST(UploadForm, TerrainSeamsBetweenDetailLevelsLeaveNoCrack) {
    m::Heightfield field(33, 33, 4.0f);
    std::mt19937 rng(9);
    for (float& h : field.heights) h = std::uniform_real_distribution<float>(0, 6)(rng); // rough ground: wide gaps
    // Fine patch in one half, coarse in the other, for each edge of the fine one.
    struct Layout {
        // As the layouts show, edges are numbered low row, high column, high row, low column, the
        // same order as in `EdgeRatios`.
        int edge, fineCol, fineRow, coarseCol, coarseRow;
        PatchShape fine;
    };
    const Layout layouts[] = {{0, 0, 16, 0, 0, {32, 16, 1}}, {1, 0, 0, 16, 0, {16, 32, 1}},
                              {2, 0, 0, 0, 16, {32, 16, 1}}, {3, 16, 0, 0, 0, {16, 32, 1}}};
    for (const Layout& l : layouts)
        for (int ratio : {2, 4, 8}) {
            EdgeRatios ratios{1, 1, 1, 1};
            ratios[std::size_t(l.edge)] = ratio;
            // The coarse patch spans as many cells as the fine one but steps `ratio` cells at a
            // time. It gets no ratios of its own: closing the seam is the fine patch's work.
            const PatchShape coarseShape{l.fine.cellsX, l.fine.cellsZ, ratio};
            const Patch fine{terrainPatchVertices(field, m::defaultTerrainColor, l.fineCol, l.fineRow, l.fine),
                             terrainPatchIndices(l.fine, ratios)};
            // The control: the same vertices indexed as if the neighbour were equally fine, so
            // without fill.
            const Patch plain{fine.vertices, terrainPatchIndices(l.fine, {1, 1, 1, 1})};
            const Patch coarse{terrainPatchVertices(field, m::defaultTerrainColor, l.coarseCol, l.coarseRow, coarseShape),
                               terrainPatchIndices(coarseShape, {1, 1, 1, 1})};
            // Short level segments across the seam at heights between the two edges' lines.
            const bool alongX = l.edge == 0 || l.edge == 2;
            // The field is 128 m wide and centred on the origin, so point 16 lies at 16 * 4 - 64 =
            // 0.
            const float seam = float(alongX ? std::max(l.fineRow, l.coarseRow) : std::max(l.fineCol, l.coarseCol)) * 4.0f - 64.0f;
            int open = 0, openWithoutFill = 0;
            for (float s = -63.5f; s < 64.0f; s += 0.5f) {
                const glm::vec3 at = alongX ? glm::vec3(s, 0, seam) : glm::vec3(seam, 0, s);
                const glm::vec3 across = alongX ? glm::vec3(0, 0, 0.01f) : glm::vec3(0.01f, 0, 0);
                const glm::vec3 side = alongX ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
                // The fine edge's height here, and the coarse edge's (its line between points).
                const float fineY = field.heightAt(at.x, at.z);
                const float step = 4.0f * float(ratio), along = s + 64.0f;
                // The ends of the coarse edge's stretch around `s`. At ratio 4 a step is 16 m: for
                // s = -50, `along` is 14, so a = -64, b = -48 and the mix below takes 14/16 of the
                // way from `ya` to `yb`.
                const float a = std::floor(along / step) * step - 64.0f, b = std::min(a + step, 64.0f);
                const float ya = field.heightAt((at + side * (a - s)).x, (at + side * (a - s)).z);
                const float yb = field.heightAt((at + side * (b - s)).x, (at + side * (b - s)).z);
                const float coarseY = glm::mix(ya, yb, (s - a) / (b - a));
                // Beyond this limit `mid` is at least 2.5 cm from both lines. Heights of 0 to 6 m
                // on points 4 m apart climb at most 1.5 cm over the segment's 1 cm reach, so the
                // ground beside the seam is not hit and a hit means fill.
                if (std::abs(fineY - coarseY) < 0.05f) continue;
                const glm::vec3 mid = at + glm::vec3(0, (fineY + coarseY) * 0.5f, 0);
                auto hit = [&](const Patch& p) {
                    for (std::size_t k = 0; k < p.indices.size(); k += 3)
                        if (segmentHits(mid - across, mid + across, p.vertices[p.indices[k]].position,
                                        p.vertices[p.indices[k + 1]].position, p.vertices[p.indices[k + 2]].position))
                            return true;
                    return false;
                };
                // A crack is a place where the segment meets neither patch.
                open += !hit(fine) && !hit(coarse);
                openWithoutFill += !hit(plain) && !hit(coarse);
            }
            EXPECT_EQ(open, 0) << "edge " << l.edge << " ratio " << ratio;
            // Guards the check itself: if the probes missed the gaps, `open` would be 0 whether or
            // not the fill worked.
            EXPECT_GT(openWithoutFill, 10) << "the check sees cracks where the seam is not closed";
        }
}
