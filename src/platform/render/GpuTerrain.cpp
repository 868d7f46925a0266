/*
 * Cuts a height field into squares and picks a level of detail for each from the eye's distance.
 * The constructor only measures the squares; chooseDetail, called with the GL context current,
 * settles every level first and then fills in each square's draw, because a square's index list
 * depends on its neighbours' levels. Vertices are uploaded when a square first needs a level and
 * kept until the world matrix changes, while index lists are shared by squares of the same shape
 * and seams. The field is held weakly, and once it is gone nothing new is made from it.
 */
#include "platform/render/GpuTerrain.hpp"

#include <algorithm>
#include <cstddef>

namespace platform {

namespace {

// Metres a square must pass a detail distance by before it changes detail again, so a
// camera that hovers at the distance does not make it flicker between the two.
constexpr float hysteresis = 10.0f;

// On each axis the larger difference is the gap outside the box, and inside it is negative and
// becomes 0: x = 15 against 0 to 10 gives 5.
float distanceToBox(glm::vec3 p, glm::vec3 lo, glm::vec3 hi) {
    return glm::length(glm::max(glm::max(lo - p, p - hi), glm::vec3(0.0f)));
}

std::uint64_t indexKey(PatchShape s, EdgeRatios r) {
    // Cell counts get 12 bits each, the step 8 and each edge ratio 8. Counts must stay below 4096
    // and the others below 256, or different patches would share a key.
    std::uint64_t k = std::uint64_t(s.cellsX) | std::uint64_t(s.cellsZ) << 12 | std::uint64_t(s.step) << 24;
    for (int e = 0; e < 4; ++e) k |= std::uint64_t(r[std::size_t(e)]) << (32 + 8 * e);
    return k;
}

} // namespace

GpuTerrain::GpuTerrain(const TerrainRenderer& r)
    : source_(r.field), coloring_(r.coloring), chunkCells_(std::clamp(r.chunkCells, 4, maxPatchCells)) {
    const meshes::Heightfield& f = *r.field;
    const int cellsX = f.cols - 1, cellsZ = f.rows - 1;
    // Rounded up: 100 cells in squares of 32 make (100 + 31) / 32 = 4, the last only 4 cells wide.
    squaresX_ = (cellsX + chunkCells_ - 1) / chunkCells_;
    squaresZ_ = (cellsZ + chunkCells_ - 1) / chunkCells_;
    squares_.resize(std::size_t(squaresX_ * squaresZ_));
    for (int sz = 0; sz < squaresZ_; ++sz)
        for (int sx = 0; sx < squaresX_; ++sx) {
            Square& s = squares_[std::size_t(sz * squaresX_ + sx)];
            s.col0 = sx * chunkCells_;
            s.row0 = sz * chunkCells_;
            s.shape = {std::min(chunkCells_, cellsX - s.col0), std::min(chunkCells_, cellsZ - s.row0), 1};
            float low = 1e30f, high = -1e30f;
            // Both ends are included, as n cells have n + 1 vertices; neighbouring squares share
            // their edge.
            for (int row = s.row0; row <= s.row0 + s.shape.cellsZ; ++row)
                for (int col = s.col0; col <= s.col0 + s.shape.cellsX; ++col) {
                    low = std::min(low, f.at(col, row));
                    high = std::max(high, f.at(col, row));
                }
            const glm::vec3 a = f.vertex(s.col0, s.row0), b = f.vertex(s.col0 + s.shape.cellsX, s.row0 + s.shape.cellsZ);
            s.lo = {a.x, low, a.z};
            s.hi = {b.x, high, b.z};
        }
}

int GpuTerrain::levelAt(int sx, int sz) const {
    // Off the grid counts as level -1, finer than any, so an outer edge gets no seam.
    if (sx < 0 || sz < 0 || sx >= squaresX_ || sz >= squaresZ_) return -1;
    return squares_[std::size_t(sz * squaresX_ + sx)].level;
}

void GpuTerrain::chooseDetail(const TerrainRenderer& r, const glm::mat4& world, glm::vec3 eye) {
    if (world != world_) { // the squares are uploaded in world space: moved, they are made again
        world_ = world;
        for (Square& s : squares_) s.uploaded = {};
    }
    // The boxes are in the field's own space, so the eye is brought there, and the detail
    // distances are measured in that space too.
    const glm::vec3 local(glm::inverse(world) * glm::vec4(eye, 1.0f));
    auto level = [&](float d, float shift) {
        int l = 0;
        while (l < levels - 1 && d >= r.detailDistances[std::size_t(l)] + shift) ++l;
        return l;
    };
    for (Square& s : squares_) {
        const float d = distanceToBox(local, s.lo, s.hi);
        // With a detail distance of 100, a square at level 0 goes to 1 at 110 and comes back only
        // below 90; between them the clamp leaves it alone. A square without a level takes the
        // plain distance.
        s.level = s.level < 0 ? level(d, 0) : std::clamp(s.level, level(d, hysteresis), level(d, -hysteresis));
    }
    for (int sz = 0; sz < squaresZ_; ++sz)
        for (int sx = 0; sx < squaresX_; ++sx) {
            Square& s = squares_[std::size_t(sz * squaresX_ + sx)];
            const int neighbours[4] = {levelAt(sx, sz - 1), levelAt(sx + 1, sz), levelAt(sx, sz + 1), levelAt(sx - 1, sz)};
            EdgeRatios ratios{};
            // The finer side fits itself to the coarser: at level 0 beside level 2 the ratio is 4,
            // four of its steps to one of the neighbour's. A finer or equal neighbour gives 1.
            for (int e = 0; e < 4; ++e) ratios[std::size_t(e)] = 1 << std::max(0, neighbours[e] - s.level);
            prepare(s, s.level);
            const PatchShape shape{s.shape.cellsX, s.shape.cellsZ, 1 << s.level};
            const Indices& idx = indices(shape, ratios);
            if (s.level == 0 && s.blockLo.empty()) boundBlocks(s, idx);
            // Points into indices_, so entries there must not move or go while squares use them.
            s.indices = &idx;
            s.draw.vao = s.uploaded[std::size_t(s.level)].vao.get();
            s.draw.elements = idx.buffer.get();
            s.draw.count = idx.count;
            s.draw.radius = glm::length(s.hi - s.lo) * 0.5f;
        }
}

void GpuTerrain::prepare(Square& s, int level) {
    Level& l = s.uploaded[std::size_t(level)];
    // A level uploaded earlier is used again as it is.
    if (l.vao) return;
    const auto field = source_.lock();
    if (!field) return;
    std::vector<GpuVertex> verts =
        terrainPatchVertices(*field, coloring_, s.col0, s.row0, {s.shape.cellsX, s.shape.cellsZ, 1 << level});
    if (world_ != glm::mat4(1.0f)) {
        const glm::mat3 m3(world_);
        // The cofactor matrix keeps normals square to the ground under uneven scale, as the
        // inverse transpose would, but without a division. Its length is normalised away.
        const glm::mat3 cofactor(glm::cross(m3[1], m3[2]), glm::cross(m3[2], m3[0]), glm::cross(m3[0], m3[1]));
        for (GpuVertex& v : verts) {
            v.position = glm::vec3(world_ * glm::vec4(v.position, 1.0f));
            v.normal = packNormal(glm::normalize(cofactor * unpackNormal(v.normal)));
        }
    }
    l.vao = gl::makeVertexArray();
    l.vertices = gl::makeBuffer();
    glBindVertexArray(l.vao.get());
    glBindBuffer(GL_ARRAY_BUFFER, l.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(GpuVertex)), verts.data(), GL_STATIC_DRAW);
    gl::pointVertexAttributes(sizeof(GpuVertex), offsetof(GpuVertex, position), offsetof(GpuVertex, normal),
                              offsetof(GpuVertex, color), -1);
    // Unbound so that later buffer bindings do not change this array. No index buffer is tied to
    // it, because the seams may call for another one next frame.
    glBindVertexArray(0);
}

// The bounds of a full-detail square's blocks of cells, which are the same whatever its seams.
void GpuTerrain::boundBlocks(Square& s, const Indices& full) {
    const auto field = source_.lock();
    if (!field) return;
    // Room for every part and the fill, so the draws handed out in a frame stay where they are.
    s.parts.reserve(full.blocks.size() + 1);
    s.partKinds.reserve(full.blocks.size() + 1);
    for (const PatchBlock& b : full.blocks) {
        // Empty blocks are skipped, so the bounds are packed: after a skipped block, positions
        // here no longer match those in full.blocks.
        if (b.cols == 0) continue;
        float low = 1e30f, high = -1e30f;
        for (int row = s.row0 + b.row0; row <= s.row0 + b.row0 + b.rows; ++row)
            for (int col = s.col0 + b.col0; col <= s.col0 + b.col0 + b.cols; ++col) {
                low = std::min(low, field->at(col, row));
                high = std::max(high, field->at(col, row));
            }
        const glm::vec3 a = field->vertex(s.col0 + b.col0, s.row0 + b.row0);
        const glm::vec3 c = field->vertex(s.col0 + b.col0 + b.cols, s.row0 + b.row0 + b.rows);
        s.blockLo.push_back({a.x, low, a.z});
        s.blockHi.push_back({c.x, high, c.z});
    }
}

const GpuTerrain::Indices& GpuTerrain::indices(PatchShape shape, EdgeRatios ratios) {
    // A new key makes an empty entry, and the missing buffer marks it as still to be built.
    Indices& i = indices_[indexKey(shape, ratios)];
    if (!i.buffer) {
        const std::vector<std::uint16_t> idx = terrainPatchIndices(shape, ratios, &i.blocks);
        i.buffer = gl::makeBuffer();
        // Bound outside any vertex array, so no array's element binding changes.
        glBindVertexArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, i.buffer.get());
        // Two bytes an index, so one patch can address at most 65536 vertices.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
        i.count = GLsizei(idx.size());
    }
    return i;
}

} // namespace platform
