#pragma once
// Small helpers shared by the menu tests: a build list of empty scenes with the game's
// names, and running frames until an amount of game time has passed.
#include "ads/AdsManager.hpp"
#include "platform/Engine.hpp"
#include "platform/Install.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace menu_tests {

// Five empty scenes named as the game's build list; each holds one object named "<scene>Root".
inline std::vector<platform::SceneInfo> emptyScenes() {
    std::vector<platform::SceneInfo> list;
    for (const char* name : {"SplashScene", "MainMenuScene", "VehicleSelectScene", "LevelSelectScene", "game"}) {
        const std::string n = name;
        list.push_back({n, [n](platform::Engine& e) { e.createObject(n + "Root"); }});
    }
    return list;
}

// Runs frames until the engine's game time has reached `until` (seconds).
inline void runUntilGameTime(testing_support::TestWorld& w, double until, double dt = 1.0 / 60.0) {
    for (int guard = 0; w.engine.time() + 1e-6 < until && guard < 100000; ++guard) w.frame(dt);
}

// The simulated ad network answering every load after half a second of frame time.
inline void installTestAds(platform::Engine& engine) {
    std::string error;
    EXPECT_TRUE(platform::installAds(engine, "fill=1,latency=0.5,fail-open=0,duration=3,autoclose=1", true, error)) << error;
}

inline game::AdsManager& ads() { return *game::AdsManager::instance; }

} // namespace menu_tests
