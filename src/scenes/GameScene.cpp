#include "scenes/Scenes.hpp"

#include "core/Controller.hpp"
#include "core/startlevel.hpp"
#include "scenes/Trucks.hpp"
#include "scenes/menu/UiClickSound.hpp"
#include "scenes/level/AutoDriver.hpp"
#include "scenes/level/ChaseCamera.hpp"
#include "scenes/level/HudLayout.hpp"
#include "scenes/level/LevelScenery.hpp"
#include "scenes/level/Puffs.hpp"
#include "platform/Audio.hpp"
#include "platform/Rendering.hpp"

namespace game {
using namespace platform;

namespace {

void buildSound(Engine& engine) {
    GameObject* clickObject = engine.createObject("Click");
    clickObject->addComponent<AudioSource>()->clip = Audio::clip("click");
    clickObject->addComponent<menu::UiClickSound>(); // every HUD and dialog button clicks
    auto* music = engine.createObject("BGSound")->addComponent<AudioSource>();
    music->clip = Audio::clip("game_music");
    music->loop = true;
    music->volume = 0.45f;
    music->playOnAwake = true;
}

} // namespace

// The gameplay scene "game": the eight sceneries (only the chosen one is switched on and
// built), the four trucks (the chosen one is switched on), the chase camera, the HUD with
// its dialogs, the click and music sources and the built-in driver.
void buildGameScene(Engine& engine) {
    auto* levels = engine.createObject("LevelManager")->addComponent<startlevel>();
    for (int n = 1; n <= 8; ++n) {
        GameObject* scenery = engine.createObject("Level" + std::to_string(n));
        scenery->setActive(false);
        scenery->addComponent<LevelScenery>()->number = n;
        levels->envornment.push_back(scenery);
    }
    auto* controller = engine.createObject("Controller")->addComponent<Controller>();
    GameObject* trucks = engine.createObject("Trucks");
    for (int i = 0; i < truckCount; ++i) {
        GameObject* t = buildTruck(engine, i, trucks);
        t->setActive(i == 0); // ready to drive unless the stored choice names another
        controller->cars[std::size_t(i)] = t;
    }
    GameObject* cam = engine.createObject("ChaseCamera");
    cam->addComponent<Camera>()->farClip = 1400;
    cam->addComponent<ChaseCamera>();
    engine.createObject("Effects")->addComponent<Puffs>(); // sparks and dust
    buildHud(engine);
    buildSound(engine);
    engine.createObject("AutoDriver")->addComponent<AutoDriver>();
}

} // namespace game
