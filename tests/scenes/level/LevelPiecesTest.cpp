#include "scenes/level/LevelPieces.hpp"

#include <gtest/gtest.h>

namespace {

void expectSameMeshes(const std::vector<platform::Mesh>& a, const std::vector<platform::Mesh>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].positions, b[i].positions) << i;
        EXPECT_EQ(a[i].colors, b[i].colors) << i;
        EXPECT_EQ(a[i].indices, b[i].indices) << i;
    }
}

int cars(const game::LevelData& level) {
    int n = 0;
    for (const game::TrafficSpec& t : level.traffic) n += t.count;
    return n;
}

// The road and the cars made ahead on a worker are those the level would build where it needs
// them; they are handed out once, and never to a level whose land or traffic differs.
TEST(LevelPieces, PreparedAheadAreThoseBuiltInPlaceHandedOutOnce) {
    game::LevelData level;
    std::string error;
    ASSERT_TRUE(game::loadLevel(6, level, error)) << error;
    game::prepareLevel(6);
    const auto ground = game::groundOf(level);
    const game::LevelPieces built = game::buildPieces(level, *ground);
    ASSERT_GT(built.road[0].size(), 1u);
    for (const auto& set : built.road) EXPECT_EQ(set.size(), built.road[0].size());
    EXPECT_EQ(int(built.cars.size()), cars(level));

    const game::LevelPieces taken = game::takePieces(level, *ground);
    for (std::size_t i = 0; i < built.road.size(); ++i) expectSameMeshes(taken.road[i], built.road[i]);
    expectSameMeshes(taken.cars, built.cars);
    const game::LevelPieces again = game::takePieces(level, *ground); // built anew
    expectSameMeshes(again.road[3], built.road[3]);

    game::prepareLevel(6);
    game::LevelData busier = level;
    busier.traffic.front().count += 2;
    EXPECT_EQ(int(game::takePieces(busier, *ground).cars.size()), cars(level) + 2);
    game::LevelData moved = level;
    moved.road.points.back().x += 10;
    const auto movedGround = game::groundOf(moved);
    expectSameMeshes(game::takePieces(moved, *movedGround).road[0], game::buildPieces(moved, *movedGround).road[0]);
}

} // namespace
