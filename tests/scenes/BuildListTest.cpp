// The build list keeps the game's scene names at the indices the menus load them by.
#include "scenes/Scenes.hpp"

#include <gtest/gtest.h>

namespace {

TEST(BuildList, EveryNamedIndexHoldsItsSceneInBuildOrder) {
    const auto list = game::buildList();
    const std::pair<int, const char*> expected[] = {
        {game::scenes::splash, "SplashScene"},
        {game::scenes::mainMenu, "MainMenuScene"},
        {game::scenes::vehicleSelect, "VehicleSelectScene"},
        {game::scenes::levelSelect, "LevelSelectScene"},
        {game::scenes::gameplay, "game"},
    };
    ASSERT_EQ(list.size(), std::size(expected));
    for (int i = 0; i < int(std::size(expected)); ++i) {
        EXPECT_EQ(expected[i].first, i) << expected[i].second << " is built in this place";
        EXPECT_EQ(list[i].name, expected[i].second);
        EXPECT_TRUE(list[i].build) << expected[i].second;
    }
}

} // namespace
