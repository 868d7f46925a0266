#pragma once
// Building flat-shaded, vertex-coloured meshes face by face and part by part: what the
// primitives in Meshes.hpp are made with, and what scenes build their own models with.
// Conventions as in Meshes.hpp: +y up, +z forward, faces wind counter-clockwise seen from
// outside.
#include "platform/Rendering.hpp"

#include <cstdint>

namespace platform::meshes {

class MeshBuilder {
public:
    Mesh m;

    // One flat triangle, its normal from the winding.
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 color);
    // Corners counter-clockwise seen from the side the face looks to. The two triangles
    // share their diagonal's corners: four vertices, not six (vertex work is what software
    // rasterisers spend most on).
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 color);
    // A quad of a convex solid around `inside`: turned so it faces away from it.
    void outwardQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside, glm::vec4 color);
    // A whole part, placed by `transform` and tinted.
    void add(const Mesh& part, const glm::mat4& transform, glm::vec4 tint = glm::vec4(1.0f)) {
        m.append(part, transform, tint);
    }
    // The mesh with its bounds computed; the builder is left empty.
    Mesh done();
};

// Placing parts: a translation, and a translation turned about an axis (degrees).
glm::mat4 at(glm::vec3 position);
glm::mat4 turned(glm::vec3 position, float degrees, glm::vec3 axis);
// A colour darkened (factor < 1) or brightened, alpha kept.
glm::vec4 shade(glm::vec4 color, float factor);
// A repeatable 0..1 value from up to three integers: variation without a random generator.
float hash01(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

} // namespace platform::meshes
