/*
 * Adds faces to m with vertices of their own, so that each keeps one flat normal, and hands the
 * finished mesh out through done. outwardQuad settles the winding and passes on to quad, which
 * falls back to tri when it has no usable normal. The free functions place, tint and vary parts.
 */
#include "platform/MeshBuilder.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <utility>

namespace platform::meshes {

void MeshBuilder::tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 col) {
    glm::vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // A triangle without area has no direction, so it gets an upward normal instead of a division
    // by zero.
    n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
    const auto base = std::uint32_t(m.positions.size());
    for (const glm::vec3& p : {a, b, c}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(col);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
}

void MeshBuilder::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 col) {
    glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
    const float len = glm::length(n);
    if (len < 1e-12f) {
        tri(a, b, c, col);
        tri(a, c, d, col);
        return;
    }
    n /= len;
    const auto base = std::uint32_t(m.positions.size());
    for (const glm::vec3& p : {a, b, c, d}) {
        m.positions.push_back(p);
        m.normals.push_back(n);
        m.colors.push_back(col);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshBuilder::outwardQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside, glm::vec4 col) {
    // Negative means the normal points towards inside. Swapping b and d reverses the winding and
    // keeps the a-c diagonal.
    if (glm::dot(glm::cross(b - a, c - a) + glm::cross(c - a, d - a), (a + b + c + d) / 4.0f - inside) < 0)
        std::swap(b, d);
    quad(a, b, c, d, col);
}

Mesh MeshBuilder::done() {
    m.computeBounds();
    return std::exchange(m, Mesh{});
}

glm::mat4 at(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }

glm::mat4 turned(glm::vec3 p, float degrees, glm::vec3 axis) {
    return glm::rotate(at(p), glm::radians(degrees), axis);
}

glm::vec4 shade(glm::vec4 c, float factor) { return {glm::vec3(c) * factor, c.a}; }

namespace {
std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
} // namespace

// The hashes are nested so that the order of the arguments counts. The highest hashes round up in
// float, so exactly 1 can come out.
float hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    return float(hash(a * 73856093U ^ hash(b * 19349663U ^ hash(c * 83492791U)))) / 4294967295.0f;
}

} // namespace platform::meshes
