// The mesh the sky is drawn with: rays from the eye in every direction must meet it exactly
// once above its bottom (no crack, no pixel drawn twice), in the band wherever the horizon's
// silhouettes can reach, and there with the azimuth the silhouettes are looked up by. No GL.
#include "platform/render/Sky.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using namespace platform;

namespace {

struct Hit {
    bool band;
    float around; // the interpolated azimuth, 0..1
};

// Where the ray from the eye along `d` meets the mesh: every hit in front of the eye.
std::vector<Hit> cast(const Sky::Mesh& m, glm::vec3 d) {
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec4 a = m.vertices[m.indices[i]], b = m.vertices[m.indices[i + 1]], c = m.vertices[m.indices[i + 2]];
        const glm::vec3 e1 = glm::vec3(b - a), e2 = glm::vec3(c - a);
        const glm::vec3 p = glm::cross(d, e2);
        const float det = glm::dot(e1, p);
        if (std::abs(det) < 1e-9f) continue;
        const glm::vec3 s = -glm::vec3(a); // the eye at the origin, minus a
        const float u = glm::dot(s, p) / det;
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(d, q) / det, t = glm::dot(e2, q) / det;
        if (u < 0 || v < 0 || u + v > 1 || t <= 0) continue;
        hits.push_back({int(i) < m.bandIndices, (1 - u - v) * a.w + u * b.w + v * c.w});
    }
    return hits;
}

// The outline at azimuth u (0..1) as the GPU's linear filter reads the strip.
glm::vec3 sampled(const Sky::Outline& outline, float u) {
    const int n = int(outline.size());
    const float x = u * float(n) - 0.5f;
    const int i = int(std::floor(x));
    const float f = x - float(i);
    auto at = [&](int k) { return outline[std::size_t(std::clamp(k, 0, n - 1))]; };
    return glm::mix(at(i), at(i + 1), f);
}

} // namespace

TEST(SkyMesh, CoversEveryDirectionOnceWithTheSilhouettesInTheBand) {
    struct Case {
        const char* name;
        float ridge, forest;
    };
    // A jagged outline whose texels do not line up with the mesh's columns.
    Sky::Outline jagged(1000);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (glm::vec3& t : jagged) t = {unit(rng), unit(rng), unit(rng)};
    for (const Sky::Outline* outline : {static_cast<const Sky::Outline*>(&jagged), static_cast<const Sky::Outline*>(nullptr)}) {
        for (const Case& c : {Case{"no silhouettes", 0, 0}, Case{"forest", 0, 0.03f}, Case{"ridges", 0.13f, 0},
                              Case{"both", 0.08f, 0.025f}, Case{"tall ridges", 0.4f, 0}}) {
            SCOPED_TRACE(::testing::Message() << c.name << (outline ? ", jagged outline" : ", no outline"));
            RenderSettings s;
            s.ridgeHeight = c.ridge;
            s.forestHeight = c.forest;
            const Sky::Mesh m = outline ? Sky::meshFor(s, *outline) : Sky::meshFor(s);
            const bool silhouettes = c.ridge > 0 || c.forest > 0;
            EXPECT_EQ(m.bandIndices > 0, silhouettes);
            // Below the mesh the sky is the clear colour: the forest's below its lowest edge,
            // the ridges' below the horizon, else the gradient's lowest.
            if (c.forest > 0) {
                EXPECT_LT(m.bottom, 0.6f * c.forest);
            } else if (c.ridge > 0) {
                EXPECT_LE(m.bottom, 0.0f);
            } else {
                EXPECT_LT(std::sin(m.bottom), -0.26f);
            }
            for (int k = 0; k < 127; ++k) {
                const float azimuth = float(std::numbers::pi * (2.0 * (k + 0.37) / 127 - 1.0));
                const float u = (azimuth + std::numbers::pi_v<float>) / (2 * std::numbers::pi_v<float>);
                const glm::vec3 p = outline ? sampled(*outline, u) : glm::vec3(1.0f);
                // The silhouettes' edges here: up to the higher of the two.
                const float reach = std::max(c.ridge > 0 ? c.ridge * p.x + 0.004f : 0.0f,
                                             c.forest > 0 ? c.forest * (0.6f + 0.4f * p.y) + 0.002f * p.z : 0.0f);
                for (float e = -0.4f; e < 1.5707f; e += e < 0.5f ? 0.0017f : 0.05f) {
                    if (std::abs(e - m.bottom) < 1e-3f) continue;
                    const glm::vec3 d(std::cos(e) * std::cos(azimuth), std::sin(e), std::cos(e) * std::sin(azimuth));
                    const std::vector<Hit> hits = cast(m, d);
                    if (e < m.bottom) {
                        ASSERT_TRUE(hits.empty()) << "elevation " << e << " azimuth " << azimuth;
                        continue;
                    }
                    ASSERT_EQ(hits.size(), 1u) << "elevation " << e << " azimuth " << azimuth;
                    if (silhouettes && e <= reach) {
                        ASSERT_TRUE(hits[0].band) << "elevation " << e << " azimuth " << azimuth;
                    }
                    if (hits[0].band) {
                        ASSERT_NEAR(hits[0].around, u, 1e-4f) << "elevation " << e << " azimuth " << azimuth;
                    }
                }
            }
        }
    }
}

TEST(SkyMesh, BandFollowsTheOutlineAndTheSeamHasNoCrack) {
    RenderSettings s;
    s.ridgeHeight = 0.13f;
    // Ridges that stand high on one side of the horizon only: the band is low on the other.
    Sky::Outline oneSided(4096, glm::vec3(0.1f));
    for (std::size_t i = 0; i < 1024; ++i) oneSided[i] = glm::vec3(1.0f);
    const Sky::Mesh m = Sky::meshFor(s, oneSided);
    auto inBand = [&](float azimuth, float elevation) {
        const std::vector<Hit> hits =
            cast(m, {std::cos(elevation) * std::cos(azimuth), std::sin(elevation), std::cos(elevation) * std::sin(azimuth)});
        return hits.size() == 1 && hits[0].band;
    };
    EXPECT_TRUE(inBand(-2.4f, 0.133f));
    EXPECT_FALSE(inBand(1.5f, 0.05f));
    // Rays just either side of azimuth pi, where the band's azimuth jumps from 1 back to 0.
    for (float side : {-1e-4f, 1e-4f}) {
        const float a = std::numbers::pi_v<float> + side;
        const std::vector<Hit> hits = cast(m, {std::cos(a), 0.01f, std::sin(a)});
        ASSERT_EQ(hits.size(), 1u) << side;
        EXPECT_TRUE(hits[0].band);
        EXPECT_NEAR(hits[0].around, side < 0 ? 1.0f : 0.0f, 1e-3f) << side;
    }
}
