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

private:
    struct Level {
        gl::VertexArray vao;
        gl::Buffer vertices;
    };
    struct Square {
        int col0, row0;
        PatchShape shape;           // at step 1
        glm::vec3 lo, hi;           // local bounds
        int level = -1;             // -1: not chosen yet
        std::array<Level, levels> uploaded;
        DrawRange draw;
    };
    struct Indices {
        gl::Buffer buffer;
        GLsizei count = 0;
    };

    void prepare(Square& s, int level);
    const Indices& indices(PatchShape shape, EdgeRatios ratios);
    int levelAt(int sx, int sz) const;

    std::weak_ptr<const meshes::Heightfield> source_;
    glm::mat4 world_{1.0f}; // the renderer's, as the squares were uploaded
    meshes::TerrainColoring coloring_;
    int chunkCells_ = 24, squaresX_ = 0, squaresZ_ = 0;
    std::vector<Square> squares_;
    std::unordered_map<std::uint64_t, Indices> indices_;
};

template <class Visible, class Take>
void GpuTerrain::squares(const glm::mat4& world, Visible&& visible, Take&& take) {
    const glm::mat3 m3(world);
    for (Square& s : squares_) {
        const glm::vec3 c(world * glm::vec4((s.lo + s.hi) * 0.5f, 1.0f));
        const glm::vec3 h = (s.hi - s.lo) * 0.5f;
        const glm::vec3 e = glm::abs(m3[0]) * h.x + glm::abs(m3[1]) * h.y + glm::abs(m3[2]) * h.z;
        if (s.draw.count > 0 && visible(c, e)) take(s.draw);
    }
}

} // namespace platform
