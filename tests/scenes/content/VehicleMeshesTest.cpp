#include "scenes/content/VehicleMeshes.hpp"

#include "support/MeshChecks.hpp"

#include <gtest/gtest.h>

#include <set>

namespace content = game::content;

TEST(VehicleMeshes, EveryTruckAndCarIsASolidWindingOutwards) {
    std::vector<testing_support::Solid> solids;
    for (int v = 0; v < content::carVariants; ++v) solids.push_back({"car", content::car(v, content::carPaint(v))});
    for (int v = 0; v < content::truckVariants; ++v) {
        solids.push_back({"truck body", content::truck(v).body});
        solids.push_back({"truck wheel", content::truck(v).wheel});
        solids.push_back({"parked truck", content::parkedTruck(v)});
    }
    testing_support::expectOutwardSolids(solids);
}

TEST(VehicleMeshes, TruckVariantsDifferAndCarryTheirLoadOnTheBed) {
    std::set<int> wheelCounts;
    std::set<float> lengths;
    for (int v = 0; v < content::truckVariants; ++v) {
        SCOPED_TRACE(v);
        const content::TruckParts t = content::truck(v);
        wheelCounts.insert(int(t.wheelPositions.size()));
        lengths.insert(t.body.boundsMax.z - t.body.boundsMin.z);
        ASSERT_EQ(t.wheelSteers.size(), t.wheelPositions.size());
        EXPECT_TRUE(t.wheelSteers.front());
        EXPECT_FALSE(t.wheelSteers.back());
        for (auto& w : t.wheelPositions) EXPECT_FLOAT_EQ(w.y, t.wheelRadius); // wheels touch the ground
        EXPECT_NEAR(t.wheel.boundsMax.y, t.wheelRadius, 1e-4f);
        // The bed lies within the body, behind the cab, and stakes stand on its edges.
        EXPECT_LT(t.bedCenter.z + t.bedSize.y * 0.5f, t.body.boundsMax.z - 1.0f);
        EXPECT_LE(t.bedSize.x, t.body.boundsMax.x - t.body.boundsMin.x);
        EXPECT_GT(t.bedCenter.y, t.wheelRadius);
        EXPECT_GE(t.stakePositions.size(), 6u);
        for (auto& p : t.stakePositions) EXPECT_FLOAT_EQ(p.y, t.bedCenter.y);
        EXPECT_GT(t.massKg, 1000.0f);
    }
    EXPECT_GE(wheelCounts.size(), 2u);
    EXPECT_EQ(lengths.size(), std::size_t(content::truckVariants));
    EXPECT_EQ(content::truck(5).paint, content::truck(1).paint);
    EXPECT_EQ(content::truck(-1).paint, content::truck(3).paint);
}


// Seen side on, a tyre's outline keeps within 1.5% of a circle (a hexagon or a 12-gon shows
// its corners at the size a wheel is seen in the shop and behind the truck).
TEST(VehicleMeshes, WheelsAreRoundSeenFromTheSide) {
    for (int v = 0; v < content::truckVariants; ++v) {
        const content::TruckParts t = content::truck(v);
        float outer = 0, inner = 1e9f;
        const auto& p = t.wheel.positions;
        for (std::size_t i = 0; i + 2 < t.wheel.indices.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                // Edges on the tyre's rim: both ends at the full radius.
                const glm::vec3 a = p[t.wheel.indices[i + std::size_t(k)]], b = p[t.wheel.indices[i + std::size_t(k + 1) % 3]];
                const float ra = glm::length(glm::vec2(a.y, a.z)), rb = glm::length(glm::vec2(b.y, b.z));
                if (ra < t.wheelRadius * 0.99f || rb < t.wheelRadius * 0.99f || glm::distance(a, b) < 1e-4f) continue;
                outer = std::max({outer, ra, rb});
                inner = std::min(inner, glm::length(glm::vec2(a.y + b.y, a.z + b.z)) * 0.5f); // the edge's middle
            }
        ASSERT_GT(outer, 0.0f) << v;
        EXPECT_GT(inner / outer, 0.985f) << "truck " << v;
    }
}
