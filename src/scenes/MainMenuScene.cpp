#include "scenes/Scenes.hpp"

namespace game {

void buildMainMenuScene(platform::Engine& engine) {
    engine.createObject("MainMenuSceneRoot");
}

} // namespace game
