#include "scenes/Scenes.hpp"

namespace game {

std::vector<platform::SceneInfo> buildList() {
    return {
        {"SplashScene", buildSplashScene},
        {"MainMenuScene", buildMainMenuScene},
        {"VehicleSelectScene", buildVehicleSelectScene},
        {"LevelSelectScene", buildLevelSelectScene},
        {"game", buildGameScene},
    };
}

} // namespace game
