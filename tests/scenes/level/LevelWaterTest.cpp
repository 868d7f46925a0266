#include "scenes/level/LevelWater.hpp"

#include <gtest/gtest.h>

namespace {

double upwardArea(const platform::Mesh& m, bool& allUp) {
    double area = 0;
    allUp = true;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const float y = glm::cross(b - a, c - a).y;
        allUp = allUp && y > 0;
        area += 0.5 * double(std::abs(y));
    }
    return area;
}

// A lake's surface covers its whole shore, a bent one too, facing up: seen from above
// nothing of it is culled, and no bay is left dry.
TEST(LevelWater, LakeSurfaceFillsItsShoreAndFacesUp) {
    // An L-shaped lake, 60 m by 60 m less a 30 m square: 2700 square metres, wound both ways.
    std::vector<glm::vec3> shore = {{0, 2, 0}, {60, 2, 0}, {60, 2, 30}, {30, 2, 30}, {30, 2, 60}, {0, 2, 60}};
    for (bool reversed : {false, true}) {
        game::WaterBody lake;
        lake.lake = true;
        lake.line = shore;
        if (reversed) std::reverse(lake.line.begin(), lake.line.end());
        const platform::Mesh m = game::lakeSurface(lake);
        bool up = false;
        const double area = upwardArea(m, up);
        EXPECT_TRUE(up) << "reversed " << reversed;
        EXPECT_EQ(m.indices.size(), 3u * (shore.size() - 2)) << "every corner cut off";
        EXPECT_GT(area, 2700.0) << "the shore pushed out under the banks";
        EXPECT_LT(area, 2700.0 + 240 * 2.5);
        for (const glm::vec3& p : m.positions) EXPECT_EQ(p.y, 2.0f);
    }
}

// A river's surface is a band wider than the river along its course, at the surface's
// height there, reaching past both ends.
TEST(LevelWater, RiverSurfaceRunsAlongItsCourseWiderThanTheRiver) {
    game::WaterBody river;
    river.halfWidth = 6;
    for (int i = 0; i <= 20; ++i) river.line.push_back({float(i) * 5, 3.0f - float(i) * 0.1f, 0});
    const platform::Mesh m = game::riverSurface(river);
    bool up = false;
    const double area = upwardArea(m, up);
    EXPECT_TRUE(up);
    EXPECT_GT(area, (100 + 2 * 6) * 12.0);
    EXPECT_LT(area, (100 + 2 * 6) * 16.0);
    EXPECT_LT(m.boundsMin.x, -5.0f);
    EXPECT_GT(m.boundsMax.x, 105.0f);
    EXPECT_FLOAT_EQ(m.boundsMax.y, 3.0f);
    EXPECT_FLOAT_EQ(m.boundsMin.y, 1.0f);
}

} // namespace
