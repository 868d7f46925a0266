#include "scenes/level/LevelGround.hpp"

#include <gtest/gtest.h>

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
