#include "support/MeshChecks.hpp"

#include <gtest/gtest.h>

namespace testing_support {
using platform::Mesh;

// Adds up the tetrahedra between the origin and each face. With corners (1,0,0), (0,1,0) and
// (0,0,1) the product is 1, giving 1/6; wound the other way it gives -1/6. The sum means a volume
// only for a closed mesh.
double signedVolume(const Mesh& mesh) {
    double v = 0;
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::dvec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                         c = mesh.positions[mesh.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c));
    }
    return v / 6.0;
}

void expectConsistent(const Mesh& mesh, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(mesh.positions.empty());
    EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
    EXPECT_EQ(mesh.colors.size(), mesh.positions.size());
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    // Stops here on a bad index, because the face loop below looks up positions with these values.
    for (auto i : mesh.indices) ASSERT_LT(i, mesh.positions.size());
    for (auto& p : mesh.positions) {
        EXPECT_TRUE(glm::all(glm::greaterThanEqual(p, mesh.boundsMin - 1e-4f)));
        EXPECT_TRUE(glm::all(glm::lessThanEqual(p, mesh.boundsMax + 1e-4f)));
    }
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                        c = mesh.positions[mesh.indices[i + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        // A face with next to no area has no direction to compare, and normalizing a zero vector
        // would divide by zero.
        if (glm::length(n) < 1e-8f) continue;
        // A cosine of 0.99 allows about 8 degrees between the winding and the normal of the face's
        // first corner.
        ASSERT_GT(glm::dot(glm::normalize(n), mesh.normals[mesh.indices[i]]), 0.99f) << "face " << i / 3;
    }
}

void expectOutwardSolids(const std::vector<Solid>& solids) {
    for (const Solid& s : solids) {
        expectConsistent(s.mesh, s.name);
        expectStandIns(s.mesh, s.name);
        const double v = signedVolume(s.mesh);
        EXPECT_GT(v, 0.0) << s.name;
        if (s.volume > 0) {
            EXPECT_NEAR(v, s.volume, s.volume * 0.03) << s.name;
        }
    }
}

void expectStandIns(const platform::Mesh& mesh, const std::string& what) {
    const platform::Mesh* parent = &mesh;
    float distance = 0;
    for (const platform::Mesh* far = mesh.farMesh.get(); far; parent = far, far = far->farMesh.get()) {
        const std::string name = what + " stand-in";
        expectConsistent(*far, name);
        EXPECT_GT(signedVolume(*far), 0.0) << name;
        EXPECT_LT(far->indices.size(), parent->indices.size()) << name;
        // A mesh holds the distance for its own farMesh, so the parent's value is read; the first
        // must exceed 0.
        EXPECT_GT(parent->farDistance, distance) << name;
        distance = parent->farDistance;
        const glm::vec3 size = mesh.boundsMax - mesh.boundsMin, farSize = far->boundsMax - far->boundsMin;
        // An axis 2 long may differ by 0.52; the fixed 0.02 leaves some room on an axis of no
        // thickness.
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(farSize[k], size[k], size[k] * 0.25f + 0.02f) << name << " axis " << k;
    }
}

} // namespace testing_support
