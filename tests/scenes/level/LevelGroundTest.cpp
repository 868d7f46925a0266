#include "scenes/level/LevelGround.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A level started again gets the land it had, not a new one; another land is built for it.
TEST(LevelGround, TheSameLandIsBuiltOnceAndAnotherIsItsOwn) {
    game::LevelData a;
    std::string error;
    ASSERT_TRUE(game::loadLevel(3, a, error)) << error;
    const auto first = game::groundOf(a);
    a.traffic.clear(); // traffic does not shape the land
    EXPECT_EQ(game::groundOf(a), first);
    const game::LevelGround fresh = game::buildGround(a);
    EXPECT_EQ(first->field.heights, fresh.field.heights);
    EXPECT_EQ(first->road.length(), fresh.road.length());

    game::LevelData b = a;
    b.road.points.back().x += 10;
    const auto other = game::groundOf(b);
    EXPECT_NE(other, first);
    EXPECT_NE(other->road.length(), first->road.length());
    b.terrain.seed += 1;
    EXPECT_NE(game::groundOf(b)->field.heights, other->field.heights);
}

// The river of level 3 and the lake of level 5 lie in beds dug below their surface, with
// banks that rise out of it, and leave the road's own ground exactly as it was without them.
TEST(LevelGround, WaterLiesInItsBedAndLeavesTheRoadsGroundAlone) {
    for (int n : {3, 5}) {
        game::LevelData wet;
        std::string error;
        ASSERT_TRUE(game::loadLevel(n, wet, error)) << error;
        ASSERT_FALSE(wet.water.empty()) << "level " << n;
        game::LevelData dry = wet;
        dry.water.clear();
        const game::LevelGround g = game::buildGround(wet), before = game::buildGround(dry);
        const platform::meshes::Heightfield& f = g.field;
        const float roadOwn = game::roadGroundHalfWidth(wet.road.width);
        int under = 0, banks = 0, roadPoints = 0;
        for (int r = 0; r < f.rows; ++r)
            for (int c = 0; c < f.cols; ++c) {
                const std::size_t k = std::size_t(r) * std::size_t(f.cols) + std::size_t(c);
                if (g.roadDistance[k] <= roadOwn) {
                    ++roadPoints;
                    ASSERT_EQ(f.heights[k], before.field.heights[k]) << "level " << n << ": the road's ground moved";
                    continue;
                }
                EXPECT_LE(f.heights[k], before.field.heights[k]) << "level " << n << ": water only digs";
                // Grid points off the road by the water: the bed below the surface, the banks above it.
                const glm::vec3 v = f.vertex(c, r);
                for (const game::WaterBody& w : g.water) {
                    float edge = 1e9f; // metres from the water's edge, negative inside
                    float surface = 0;
                    if (w.lake) {
                        surface = w.line[0].y;
                        bool inside = false;
                        for (std::size_t i = 0, j = w.line.size() - 1; i < w.line.size(); j = i++) {
                            const glm::vec2 a(w.line[j].x, w.line[j].z), b(w.line[i].x, w.line[i].z), q(v.x, v.z);
                            const glm::vec2 ab = b - a;
                            const float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                            edge = std::min(edge, glm::length(q - (a + ab * t)));
                            if ((b.y > q.y) != (a.y > q.y) && q.x < a.x + ab.x * (q.y - a.y) / ab.y) inside = !inside;
                        }
                        if (inside) edge = -edge;
                    } else {
                        for (const glm::vec3& p : w.line) {
                            const float d = glm::distance(glm::vec2(p.x, p.z), glm::vec2(v.x, v.z)) - w.halfWidth;
                            if (d < edge) edge = d, surface = p.y;
                        }
                    }
                    if (edge < -1.0f) {
                        ++under;
                        EXPECT_LT(f.heights[k], surface - 0.3f) << "level " << n << " at " << v.x << ", " << v.z;
                    } else if (edge > 2.0f && edge < 6.0f && g.roadDistance[k] > roadOwn + 4) {
                        ++banks;
                        EXPECT_GT(f.heights[k], surface) << "level " << n << " bank at " << v.x << ", " << v.z;
                    }
                }
            }
        EXPECT_GT(under, 100) << "level " << n;
        EXPECT_GT(banks, 100) << "level " << n;
        EXPECT_GT(roadPoints, 1000) << "level " << n;
        EXPECT_NE(g.field.heights, before.field.heights);
        // Trees and rocks keep out: the bed and the low banks are wet, dry land beyond is not.
        const glm::vec3 mid = g.water[0].line[g.water[0].line.size() / 2];
        EXPECT_TRUE(g.wet(mid.x, mid.z, 1.5f)) << "level " << n;
        const glm::vec3 start = g.road.at(0).position;
        EXPECT_FALSE(g.wet(start.x, start.z, 1.5f)) << "level " << n;
    }
}

// Where each of level 3's two rivers passes under the road a bridge carries it, high enough
// over the water.
TEST(LevelGround, ARiverUnderTheRoadGetsABridge) {
    game::LevelData level;
    std::string error;
    ASSERT_TRUE(game::loadLevel(3, level, error)) << error;
    const game::LevelGround g = game::buildGround(level);
    ASSERT_EQ(g.bridges.size(), 2u);
    for (const game::Bridge& b : g.bridges) {
        EXPECT_GT(b.to - b.from, 11.0f + 2 * 8.0f) << "over the river and its banks";
        EXPECT_LT(b.to - b.from, 60.0f);
        const float middle = (b.from + b.to) * 0.5f;
        for (float s = middle - 6; s <= middle + 6; s += 2) EXPECT_GT(g.road.at(s).position.y - b.surface, 3.0f) << s;
    }
    // Level 5's lake lies beside the road and needs none.
    ASSERT_TRUE(game::loadLevel(5, level, error)) << error;
    EXPECT_TRUE(game::buildGround(level).bridges.empty());
}

// The level map has a level's land built ahead on a worker; the scene gets that land, the
// same as one built where it is needed.
TEST(LevelGround, LandPreparedAheadIsTheLandTheSceneGets) {
    game::LevelData level;
    std::string error;
    ASSERT_TRUE(game::loadLevel(6, level, error)) << error;
    game::prepareLevel(6);
    const auto prepared = game::groundOf(level);
    EXPECT_EQ(prepared->field.heights, game::buildGround(level).field.heights);
    game::prepareLevel(6); // kept already: nothing more is built
    EXPECT_EQ(game::groundOf(level), prepared);
    game::prepareLevel(0); // no such level: nothing happens
}

} // namespace

namespace {
// Beside the water the land between the grid points is the road's ground too: anywhere on
// the shoulder, not only at the grid points, the land lies as it would with no water. Only
// under a bridge does the river's bed come right up to it.
TEST(LevelGround, WaterLeavesTheShoulderBetweenGridPointsAlone) {
    for (int n : {3, 5}) {
        game::LevelData wet;
        std::string error;
        ASSERT_TRUE(game::loadLevel(n, wet, error)) << error;
        game::LevelData dry = wet;
        dry.water.clear();
        const game::LevelGround g = game::buildGround(wet), before = game::buildGround(dry);
        const float roadOwn = game::roadGroundHalfWidth(wet.road.width), cell = g.field.cellSize * 1.5f;
        for (float along = 0; along < g.road.length(); along += 1.3f) {
            bool bridged = false;
            for (const game::Bridge& b : g.bridges) bridged = bridged || (along > b.from - cell && along < b.to + cell);
            if (bridged) continue;
            for (float side = -roadOwn; side <= roadOwn; side += 0.5f) {
                const glm::vec3 p = g.road.beside(along, side);
                ASSERT_FLOAT_EQ(g.heightAt(p.x, p.z), before.heightAt(p.x, p.z))
                    << "level " << n << ", along " << along << ", side " << side;
            }
        }
    }
}
} // namespace
