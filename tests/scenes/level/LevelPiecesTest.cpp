#include "scenes/level/LevelPieces.hpp"

#include <gtest/gtest.h>

namespace {

void expectSame(const platform::Mesh& a, const platform::Mesh& b) {
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.colors, b.colors);
    EXPECT_EQ(a.indices, b.indices);
}

void expectSame(const std::vector<platform::Mesh>& a, const std::vector<platform::Mesh>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) expectSame(a[i], b[i]);
}

// The road and the meshes made ahead on a worker are those the level would make where it
// needs them; they are handed out once, and never to a level whose land differs.
TEST(LevelPieces, PreparedAheadAreThoseMadeInPlaceHandedOutOnce) {
    game::LevelData level;
    std::string error;
    ASSERT_TRUE(game::loadLevel(6, level, error)) << error;
    game::prepareLevel(6);
    const auto ground = game::groundOf(level);
    const game::LevelPieces built = game::buildPieces(level, *ground);
    ASSERT_GT(built.road[0].size(), 1u);
    for (const auto& set : built.road) EXPECT_EQ(set.size(), built.road[0].size());
    ASSERT_FALSE(built.cars.empty());
    ASSERT_FALSE(built.wrecks.empty());

    game::LevelPieces taken = game::takePieces(level, *ground);
    for (std::size_t i = 0; i < built.road.size(); ++i) expectSame(taken.road[i], built.road[i]);
    game::LevelPieces none; // what a level makes for itself
    for (int i = 0; i <= int(built.cars.size()); ++i) { // and one car more than were prepared
        const platform::Mesh car = game::takeCar(taken, i);
        expectSame(car, game::takeCar(none, i));
        if (i < int(built.cars.size())) expectSame(car, built.cars[std::size_t(i)]);
    }
    for (const auto& [key, wreck] : built.wrecks) {
        expectSame(game::takeWreck(taken, key.first, key.second), wreck);
        expectSame(game::takeWreck(none, key.first, key.second), wreck);
    }
    EXPECT_TRUE(taken.wrecks.empty());
    ASSERT_TRUE(built.brokenDownTruck);
    expectSame(game::takeBrokenDownTruck(taken), *built.brokenDownTruck);
    expectSame(game::takeTractor(taken), game::takeTractor(none));
    EXPECT_FALSE(taken.tractor);

    const game::LevelPieces again = game::takePieces(level, *ground); // the road made anew, no more
    expectSame(again.road[3], built.road[3]);
    EXPECT_TRUE(again.cars.empty());

    game::prepareLevel(6);
    game::LevelData moved = level;
    moved.road.points.back().x += 10;
    const auto movedGround = game::groundOf(moved);
    expectSame(game::takePieces(moved, *movedGround).road[0], game::buildPieces(moved, *movedGround).road[0]);
    EXPECT_EQ(game::takePieces(level, *ground).cars.size(), built.cars.size()) << "still kept for its level";
}

} // namespace
