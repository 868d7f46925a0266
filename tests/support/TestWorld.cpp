/*
 * Drives the engine for tests by stepping frames and injecting touches. A press looks up a button
 * in the UiSystem added by the constructor and taps its point.
 */
#include "support/TestWorld.hpp"

#include "scenes/Scenes.hpp"
#include "scenes/content/ClipSynth.hpp"

namespace testing_support {
using namespace platform;

TestWorld::TestWorld(bool resetGame) {
    if (resetGame) game::resetProcessState();
    game::content::ClipSynth::registerMakers();
    engine.addSystem(std::make_unique<UiSystem>());
}

TestWorld::~TestWorld() = default;

void TestWorld::seconds(double s, double dt) {
    // The small margin keeps rounding in t from adding a frame; 0.1 s in steps of 0.04 runs three.
    for (double t = 0; t + 1e-9 < s; t += dt) engine.frame(dt);
}

void TestWorld::tap(float x, float y) {
    // Touches count y from the bottom: on a screen 720 high, 20 becomes 700.
    const glm::vec2 p{x, float(engine.screenHeight) - y};
    engine.input().injectTouch(0, TouchPhase::Began, p);
    frame();
    engine.input().injectTouch(0, TouchPhase::Ended, p);
    frame();
}

static bool pressButton(TestWorld& w, Button* b) {
    if (!b) return false;
    const glm::vec2 p = b->tapPoint();
    w.tap(p.x, p.y);
    return true;
}

bool TestWorld::press(const std::string& handler) {
    return pressButton(*this, engine.system<UiSystem>()->findButton(handler, std::nullopt));
}

bool TestWorld::press(const std::string& handler, int argument) {
    return pressButton(*this, engine.system<UiSystem>()->findButton(handler, argument));
}

} // namespace testing_support
