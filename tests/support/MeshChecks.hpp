#pragma once
// Checks every built mesh should pass, for the engine's primitives and the game's models.
#include "platform/Rendering.hpp"

#include <string>
#include <vector>

namespace testing_support {

// Six times the signed volume: positive when every face winds outwards, as the renderer's
// back-face culling expects.
double signedVolume(const platform::Mesh& mesh);

// Arrays of one length, indices in range, every vertex within the bounds, and flat normals
// that are each face's own, pointing the way the face winds.
void expectConsistent(const platform::Mesh& mesh, const std::string& what);

// A closed solid to check: consistent, winding outwards, and of its volume when one is given.
struct Solid {
    std::string name;
    platform::Mesh mesh;
    double volume = -1; // < 0: only the sign is checked
};
// Each one, and each of its stand-ins (see expectStandIns).
void expectOutwardSolids(const std::vector<Solid>& solids);

// Every stand-in out along the mesh's farMesh chain is consistent, winds outwards, is
// farther out than the one before, has fewer faces and about the same size.
void expectStandIns(const platform::Mesh& mesh, const std::string& what);

} // namespace testing_support
