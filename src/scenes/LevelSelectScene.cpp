#include "scenes/Scenes.hpp"

namespace game {

void buildLevelSelectScene(platform::Engine& engine) {
    engine.createObject("LevelSelectSceneRoot");
}

} // namespace game
