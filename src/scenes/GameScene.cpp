#include "scenes/Scenes.hpp"

namespace game {

void buildGameScene(platform::Engine& engine) {
    engine.createObject("GameSceneRoot");
}

} // namespace game
