#include "scenes/Scenes.hpp"

namespace game {

void buildSplashScene(platform::Engine& engine) {
    engine.createObject("SplashSceneRoot");
}

} // namespace game
