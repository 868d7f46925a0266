#pragma once
// The navigation library behind NavMeshSurface: a mesh built from world-space triangles and
// the shortest paths across it. Recast/Detour on the desktop (RecastNavMesh.cpp); in the
// browser the same library compiled on its own, reached through JavaScript (WebNavMesh.cpp).
#include "platform/Navigation.hpp"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace platform::nav {

class NavMesh {
public:
    virtual ~NavMesh() = default;
    // Corner points from the nearest mesh point to `from` to the nearest to `to`, both
    // looked for within `extents` (half sizes); false when either is off the mesh or no path
    // joins them all the way.
    virtual bool findPath(const glm::vec3& from, const glm::vec3& to, const glm::vec3& extents,
                          std::vector<glm::vec3>& corners) const = 0;
};

// verts: x, y, z of each vertex; tris: three vertex indices a triangle. nullptr and what
// went wrong ("could not ...", "has nothing walkable") when no mesh comes out.
std::unique_ptr<NavMesh> buildNavMesh(const std::vector<float>& verts, const std::vector<int>& tris,
                                      const NavMeshSettings& settings, std::string& why);

// The grid the mesh is built on: at most maxGridCells a side, so the build's memory stays
// in bounds on very large areas.
constexpr int maxGridCells = 1500;
constexpr int maxPathPolys = 512;

} // namespace platform::nav
