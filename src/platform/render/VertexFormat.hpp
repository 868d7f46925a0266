#pragma once
// The vertex the GPU draws: 20 bytes (position, packed normal, 8-bit colour), 28 with
// texture coordinates. The lit shader takes a face's normal and colour from its last vertex
// (the provoking vertex of GL ES), so flat faces can share their other corners with their
// neighbours. No GL here: builders and tests use it headless.
#include <glm/glm.hpp>

#include <cstdint>

namespace platform {

struct GpuVertex {
    glm::vec3 position;
    std::uint32_t normal;   // signed 10:10:10:2, x in the low bits (GL_INT_2_10_10_10_REV)
    std::uint8_t color[4];  // RGBA, 0..255 for 0..1
};
static_assert(sizeof(GpuVertex) == 20);

std::uint32_t packNormal(glm::vec3 n);
glm::vec3 unpackNormal(std::uint32_t packed);
void packColor(glm::vec4 c, std::uint8_t out[4]);

} // namespace platform
