#include "scenes/Scenes.hpp"

namespace game {

void buildVehicleSelectScene(platform::Engine& engine) {
    engine.createObject("VehicleSelectSceneRoot");
}

} // namespace game
