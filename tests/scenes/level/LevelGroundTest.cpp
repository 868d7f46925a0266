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

} // namespace
