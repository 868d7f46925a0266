/*
 * Lists the game's scenes as name and builder pairs, each placed by its scenes constant, so the
 * constants and not the statement order decide positions.
 */
#include "scenes/Scenes.hpp"

namespace game {

std::vector<platform::SceneInfo> buildList() {
    std::vector<platform::SceneInfo> list(scenes::count);
    list[scenes::splash] = {"SplashScene", buildSplashScene};
    list[scenes::mainMenu] = {"MainMenuScene", buildMainMenuScene};
    list[scenes::vehicleSelect] = {"VehicleSelectScene", buildVehicleSelectScene};
    list[scenes::levelSelect] = {"LevelSelectScene", buildLevelSelectScene};
    list[scenes::gameplay] = {"game", buildGameScene};
    return list;
}

} // namespace game
