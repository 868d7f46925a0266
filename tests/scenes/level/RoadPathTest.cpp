#include "scenes/level/RoadPath.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {
using game::RoadPath;
using platform::meshes::RoadSample;

// A road that winds back on itself: a hairpin whose legs run 30 m apart, then a long bend.
RoadPath winding() {
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 10; ++i) points.push_back({0, 0.2f * float(i), float(i) * 30});
    for (int i = 1; i < 8; ++i) {
        const float a = float(i) / 8 * 3.14159f;
        points.push_back({15 - 15 * std::cos(a), 2, 300 + 15 * std::sin(a)});
    }
    for (int i = 0; i <= 12; ++i) points.push_back({30 + float(i * i) * 1.5f, 2, 300 - float(i) * 28});
    return RoadPath(platform::meshes::sampleSpline(points), 8);
}

// The nearest piece of road by looking at every one, as the plain definition says.
float nearestAlong(const RoadPath& road, glm::vec3 pos, float& side, float lo = -1e9f, float hi = 1e9f) {
    const auto& s = road.samples();
    float best = 1e30f, along = 0;
    const glm::vec2 q(pos.x, pos.z);
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i + 1].distance < lo || s[i].distance > hi) continue;
        const glm::vec2 a(s[i].position.x, s[i].position.z), b(s[i + 1].position.x, s[i + 1].position.z);
        const float t = std::clamp(glm::dot(q - a, b - a) / glm::dot(b - a, b - a), 0.0f, 1.0f);
        const glm::vec2 c = a + (b - a) * t;
        if (glm::dot(q - c, q - c) < best) {
            best = glm::dot(q - c, q - c);
            along = glm::mix(s[i].distance, s[i + 1].distance, t);
            side = glm::dot(q - c, glm::vec2(s[i].right.x, s[i].right.z));
        }
    }
    return along;
}

TEST(RoadPath, LookUpsByDistanceAndByPositionAgreeWithTheWholeRoad) {
    const RoadPath road = winding();
    ASSERT_GT(road.length(), 700.0f);
    const auto& s = road.samples();
    // At every sample the centre line is the sample; between two it lies on their chord.
    for (std::size_t i = 0; i < s.size(); ++i) EXPECT_LT(glm::distance(road.at(s[i].distance).position, s[i].position), 1e-3f) << i;
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const float mid = 0.5f * (s[i].distance + s[i + 1].distance);
        EXPECT_LT(glm::distance(road.at(mid).position, 0.5f * (s[i].position + s[i + 1].position)), 1e-3f) << i;
    }
    EXPECT_EQ(road.at(-5).position, s.front().position);
    EXPECT_EQ(road.at(road.length() + 5).position, s.back().position);

    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-80, 330), z(-60, 420);
    for (int k = 0; k < 3000; ++k) {
        const glm::vec3 p{x(rng), 0, z(rng)};
        float side = 0, want = 0;
        const float along = road.project(p, side);
        const float expected = nearestAlong(road, p, want);
        ASSERT_NEAR(along, expected, 1e-3f) << p.x << " " << p.z;
        ASSERT_NEAR(side, want, 1e-3f);
        // A search near a hint that holds the nearest piece finds it too.
        const float hint = expected + float(k % 60) - 30;
        ASSERT_NEAR(road.project(p, side, hint, 40), expected, 1e-3f);
        // A landmark kept for the point projects as the point does, window or not.
        const RoadPath::Landmark mark = road.landmark(p);
        const float anyHint = float(k % 90) * 9;
        ASSERT_EQ(road.project(mark, anyHint, 200), road.project(p, side, anyHint, 200));
        ASSERT_EQ(road.project(mark, 0, 1e6f), along);
        if (k % 100 == 0) { // narrow windows, and windows off either end of the road
            for (float h : {-500.0f, -4.0f, 0.0f, anyHint, road.length(), road.length() + 300.0f})
                for (float w : {0.5f, 3.0f, 37.0f, 200.0f})
                    ASSERT_EQ(road.project(mark, h, w), road.project(p, side, h, w)) << h << " " << w;
        }
    }
    // Near a hint, the nearest piece within the window: beside the first leg of the hairpin,
    // a truck driving down the second one is on the second.
    float side = 0;
    const float secondLeg = road.project({31.5f, 0, 272}, side);
    EXPECT_GT(secondLeg, 330.0f);
    const glm::vec3 between{12, 0, 270};
    EXPECT_NEAR(road.project(between, side), 270.0f, 3.0f) << "nearer the first leg";
    EXPECT_NEAR(road.project(between, side, secondLeg, 40), secondLeg, 4.0f);
    EXPECT_GT(side, 15.0f) << "on the first leg's side of the second, to its right";

    // Far off the land, and at no place at all.
    float want = 0;
    EXPECT_NEAR(road.project({5000, 0, -7000}, side), nearestAlong(road, {5000, 0, -7000}, want), 1e-3f);
    EXPECT_EQ(road.project({std::nanf(""), 0, 0}, side), 0.0f);
}

} // namespace
