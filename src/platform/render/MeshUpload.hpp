#pragma once
// A mesh turned into what the GPU draws: 20-byte vertices (28 with texture coordinates),
// 16-bit indices, and pieces that each index only their own run of vertices. Big meshes
// (long roads, fields) are cut into squares of the ground plan, each a piece with its own
// bounds, so culling skips what the camera cannot see. No GL here.
#include "platform/Rendering.hpp"
#include "platform/render/VertexFormat.hpp"

#include <cstdint>
#include <vector>

namespace platform {

struct TexturedGpuVertex {
    GpuVertex v;
    glm::vec2 uv;
};
static_assert(sizeof(TexturedGpuVertex) == 28);

struct MeshUpload {
    struct Piece {
        std::uint32_t firstVertex = 0, vertexCount = 0;
        std::uint32_t firstIndex = 0, indexCount = 0; // indices count from firstVertex
        glm::vec3 center{0.0f}, extent{0.0f};          // local bounds
    };
    bool textured = false;              // vertices are TexturedGpuVertex, else GpuVertex
    std::vector<std::uint8_t> vertices; // the vertex bytes of all pieces, piece after piece
    std::vector<std::uint16_t> indices;
    std::vector<Piece> pieces;
    glm::vec3 center{0.0f}, extent{0.0f};
    std::size_t vertexSize() const { return textured ? sizeof(TexturedGpuVertex) : sizeof(GpuVertex); }
};

// Meshes of at least cutTriangles that reach over more than one square of squareSize metres
// are cut into such squares (larger ones for meshes over 32 squares long): a stretch of road
// beside the camera draws little more than what is in view.
inline constexpr std::size_t cutTriangles = 512;
inline constexpr float squareSize = 40.0f;

// Indices naming no vertex are dropped with their triangle.
MeshUpload prepareUpload(const Mesh& mesh);

// The same for many meshes at once, shared among worker threads (a scene's first frame brings
// a hundred meshes): forms in the order of `meshes`, which nothing may change meanwhile.
std::vector<MeshUpload> prepareUploads(const std::vector<const Mesh*>& meshes);

} // namespace platform
