/*
 * Edits triangle meshes in memory, tracks live renderers and cameras, and computes camera
 * matrices. Flattening and appending keep the vertex arrays in step with positions and raise
 * version when done. Renderers and cameras register with the current engine's Platform when
 * constructed and leave that same one when destroyed; Camera::main() chooses from its list.
 */
#include "platform/Rendering.hpp"

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Platform.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <limits>

namespace platform {

// ---- Mesh ----

void Mesh::computeBounds() {
    if (positions.empty()) {
        boundsMin = boundsMax = glm::vec3(0.0f);
        return;
    }
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const glm::vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    boundsMin = lo;
    boundsMax = hi;
}

namespace {

// Gives each index its own copy of the element it names. An empty input stays empty, so a mesh
// without colours or uvs does not gain any.
template <class T>
std::vector<T> unshare(const std::vector<T>& v, const std::vector<std::uint32_t>& idx) {
    std::vector<T> out;
    if (v.empty()) return out;
    out.reserve(idx.size());
    for (std::uint32_t i : idx) out.push_back(v[i]);
    return out;
}

} // namespace

namespace {
// Frees the storage too: `v = {}` or clear() would keep the capacity.
template <class T>
void drop(std::vector<T>& v) {
    std::vector<T>().swap(v);
}
} // namespace

// Bounds and version keep their values, so the bounds still describe the released geometry.
void Mesh::releaseData() {
    drop(positions);
    drop(normals);
    drop(colors);
    drop(uvs);
    drop(indices);
}

void Mesh::computeFlatNormals() {
    // Without indices, each three positions in a row form a triangle.
    if (indices.empty()) {
        indices.resize(positions.size());
        for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = std::uint32_t(i);
    }
    // Flat shading needs a separate vertex for each corner: a quad of 4 positions and 6 indices
    // becomes 6 positions. All three arrays must be expanded while indices still holds the old
    // numbering; it is rewritten as 0, 1, 2... only at the end.
    positions = unshare(positions, indices);
    colors = unshare(colors, indices);
    uvs = unshare(uvs, indices);
    normals.assign(positions.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    for (std::size_t i = 0; i + 2 < positions.size(); i += 3) {
        const glm::vec3 n = glm::cross(positions[i + 1] - positions[i], positions[i + 2] - positions[i]);
        const float len = glm::length(n);
        // A triangle without area has no direction, so it gets the up vector instead of a division
        // by zero.
        const glm::vec3 unit = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
        normals[i] = normals[i + 1] = normals[i + 2] = unit;
    }
    for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = std::uint32_t(i);
    ++version;
}

void Mesh::append(const Mesh& other, const glm::mat4& transform, glm::vec4 color) {
    // Taken before anything is added: it is both the old vertex count to pad up to and the offset
    // for the new indices.
    const std::size_t base = positions.size();
    // Colours are stored only if either mesh has them or the tint is not white. If they first
    // appear now, the existing vertices are filled with white, so that array still matches
    // positions.
    const bool wantColors = !colors.empty() || !other.colors.empty() || color != glm::vec4(1.0f);
    const bool wantUvs = !uvs.empty() || !other.uvs.empty();
    if (wantColors && colors.empty()) colors.assign(base, glm::vec4(1.0f));
    if (wantUvs && uvs.empty()) uvs.assign(base, glm::vec2(0.0f));
    if (normals.size() < base) normals.resize(base, glm::vec3(0.0f, 1.0f, 0.0f));

    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling; the
    // length it changes is restored below.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // A mirroring transform turns faces inside out; swap two corners to keep them outward.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    positions.reserve(base + other.positions.size());
    for (std::size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
        const glm::vec3 n = i < other.normals.size() ? normalMatrix * other.normals[i] : glm::vec3(0, 1, 0);
        const float len = glm::length(n);
        normals.push_back(len > 1e-12f ? n / len : glm::vec3(0, 1, 0));
        if (wantColors) colors.push_back((i < other.colors.size() ? other.colors[i] : glm::vec4(1.0f)) * color);
        if (wantUvs) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : glm::vec2(0.0f));
    }
    indices.reserve(indices.size() + other.indices.size());
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        // With 4 vertices already here, index 2 of the other mesh becomes 6.
        const auto a = std::uint32_t(base) + other.indices[i];
        const auto b = std::uint32_t(base) + other.indices[i + 1];
        const auto c = std::uint32_t(base) + other.indices[i + 2];
        indices.push_back(a);
        indices.push_back(mirrored ? c : b);
        indices.push_back(mirrored ? b : c);
    }
    computeBounds();
    ++version;
}

// ---- MeshRenderer ----

namespace {
template <class T>
void removeFrom(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return;
    *it = list.back(); // order does not matter; keep removal cheap for big scene unloads
    list.pop_back();
}
} // namespace

// A renderer joins the list of the engine it is made in and leaves that list, whichever
// engine is current when it goes.
MeshRenderer::MeshRenderer() : platform_(&Platform::current()) { platform_->renderers.push_back(this); }
// Uses the pointer stored at construction, so that Platform must outlive the renderer.
MeshRenderer::~MeshRenderer() { removeFrom(platform_->renderers, this); }
const std::vector<MeshRenderer*>& MeshRenderer::all() { return Platform::current().renderers; }

// ---- Camera ----

Camera::Camera() : platform_(&Platform::current()) { platform_->cameras.push_back(this); }
Camera::~Camera() { removeFrom(platform_->cameras, this); }

// Picks the active camera with the greatest depth, or null if there is none. On equal depth the
// earlier one in the list wins, and removals can reorder that list.
Camera* Camera::main() {
    // Platform::current() would stop the program here, so callers without an engine get null
    // instead.
    if (!Engine::hasCurrent()) return nullptr;
    Camera* best = nullptr;
    for (Camera* c : Platform::current().cameras) {
        if (c->gameObject().destroyMarked()) continue;
        if (!c->isActiveAndEnabled()) continue;
        if (!best || c->depth > best->depth) best = c;
    }
    return best;
}

glm::mat4 Camera::viewMatrix() const {
    // Our objects face +z with +x to their right; GL's eye space looks down -z, so flip z.
    const glm::mat4 world = transform().worldMatrix();
    // Normalizing the three axes removes the object's scale, which would otherwise stretch the
    // view; the position column is kept.
    glm::mat4 unscaled = world;
    for (int i = 0; i < 3; ++i) unscaled[i] = glm::vec4(glm::normalize(glm::vec3(world[i])), 0.0f);
    // For an unrotated camera at the origin, a point at z = 5 lands at z = -5, in front of the
    // eye.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(unscaled);
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    // The lower limit on aspect avoids a division by zero when the view has no width.
    return glm::perspective(glm::radians(fieldOfView), std::max(aspect, 1e-3f), nearClip, farClip);
}

// ---- RenderSettings ----

RenderSettings& RenderSettings::current() { return Platform::current().renderSettings; }

} // namespace platform
