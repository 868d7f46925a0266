#pragma once
// The GPU side of a TerrainRenderer: its squares, each uploaded in world space at a level of
// detail the first time the camera needs it there, and index lists shared by squares of one
// shape.
#include "platform/TerrainRenderer.hpp"
#include "platform/render/Gl.hpp"
#include "platform/render/TerrainPatch.hpp"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

// One indexed draw: what the scene renderer batches, instances and sorts.
struct DrawRange {
    GLuint vao = 0;
    GLuint elements = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
    std::uintptr_t offset = 0; // bytes into the element buffer
    GLsizei count = 0;         // indices
    float radius = 0.0f;       // of what it draws, metres: small things are drawn first
};

class GpuTerrain {
public:
    static constexpr int levels = 4; // cells 1, 2, 4 and 8 grid cells wide

    GpuTerrain(const TerrainRenderer& renderer);
    bool expired() const { return source_.expired(); }
    bool sameField(const std::shared_ptr<const meshes::Heightfield>& f) const { return source_.lock() == f; }

    // Picks every square's detail for a camera at `eye` (world), before squares are taken.
    void chooseDetail(const TerrainRenderer& renderer, const glm::mat4& world, glm::vec3 eye);
    // Calls take(draw) for each square whose world box passes `visible(center, extent)`.
    template <class Visible, class Take>
    void squares(const glm::mat4& world, Visible&& visible, Take&& take);
    // The same in parts: `kind(center, extent)` is how a world box is to be drawn (< 0: not
    // at all). A square at full detail is judged block by block, and its blocks of one kind
    // that follow each other are one draw; take(draw, kind) is called for each.
    template <class Kind, class Take>
    void parts(const glm::mat4& world, Kind&& kind, Take&& take);

private:
    struct Level {
        gl::VertexArray vao;
        gl::Buffer vertices;
    };
    struct Indices {
        gl::Buffer buffer;
        GLsizei count = 0;
        std::vector<PatchBlock> blocks;
    };
    struct Square {
        int col0, row0;
        PatchShape shape;           // at step 1
        glm::vec3 lo, hi;           // local bounds
        int level = -1;             // -1: not chosen yet
        std::array<Level, levels> uploaded;
        DrawRange draw;
        const Indices* indices = nullptr;          // of the draw
        std::vector<glm::vec3> blockLo, blockHi;   // local bounds of the full-detail blocks
        std::vector<DrawRange> parts;              // this frame's, with their kinds
        std::vector<int> partKinds;
    };

    void prepare(Square& s, int level);
    void boundBlocks(Square& s, const Indices& full);
    const Indices& indices(PatchShape shape, EdgeRatios ratios);
    int levelAt(int sx, int sz) const;
    // Half the size of the world box around a local box of half size h, under m3.
    static glm::vec3 worldExtent(const glm::mat3& m3, glm::vec3 h) {
        return glm::abs(m3[0]) * h.x + glm::abs(m3[1]) * h.y + glm::abs(m3[2]) * h.z;
    }

    std::weak_ptr<const meshes::Heightfield> source_;
    glm::mat4 world_{1.0f}; // the renderer's, as the squares were uploaded
    meshes::TerrainColoring coloring_;
    int chunkCells_ = 24, squaresX_ = 0, squaresZ_ = 0;
    std::vector<Square> squares_;
    std::unordered_map<std::uint64_t, Indices> indices_;
};

template <class Kind, class Take>
void GpuTerrain::parts(const glm::mat4& world, Kind&& kind, Take&& take) {
    const glm::mat3 m3(world);
    auto judge = [&](glm::vec3 lo, glm::vec3 hi) {
        return kind(glm::vec3(world * glm::vec4((lo + hi) * 0.5f, 1.0f)), worldExtent(m3, (hi - lo) * 0.5f));
    };
    for (Square& s : squares_) {
        if (s.draw.count == 0) continue;
        const int whole = judge(s.lo, s.hi);
        if (whole < 0) continue;
        if (s.level != 0 || s.blockLo.empty()) {
            take(s.draw, whole);
            continue;
        }
        s.parts.clear();
        s.partKinds.clear();
        int last = -1;
        for (std::size_t b = 0; b < s.indices->blocks.size(); ++b) {
            const PatchBlock& block = s.indices->blocks[b];
            const int k = block.cols == 0 ? whole : judge(s.blockLo[b], s.blockHi[b]);
            if (k >= 0 && k == last) {
                s.parts.back().count += GLsizei(block.count);
            } else if (k >= 0) {
                DrawRange d = s.draw;
                d.offset = std::uintptr_t(block.first) * 2;
                d.count = GLsizei(block.count);
                s.parts.push_back(d);
                s.partKinds.push_back(k);
            }
            last = k;
        }
        for (std::size_t p = 0; p < s.parts.size(); ++p) take(s.parts[p], s.partKinds[p]);
    }
}

template <class Visible, class Take>
void GpuTerrain::squares(const glm::mat4& world, Visible&& visible, Take&& take) {
    const glm::mat3 m3(world);
    for (Square& s : squares_) {
        const glm::vec3 c(world * glm::vec4((s.lo + s.hi) * 0.5f, 1.0f));
        if (s.draw.count > 0 && visible(c, worldExtent(m3, (s.hi - s.lo) * 0.5f))) take(s.draw);
    }
}

} // namespace platform
