#pragma once
// The five scenes of the game, in build order, and the objects that start-up needs.
#include "platform/Display.hpp"
#include "platform/Engine.hpp"
#include "scenes/SceneIndex.hpp"

#include <vector>

namespace game {

// Build list: the five scenes at their indices in scenes:: (SceneIndex.hpp).
std::vector<platform::SceneInfo> buildList();

void buildSplashScene(platform::Engine& engine);
void buildMainMenuScene(platform::Engine& engine);
void buildVehicleSelectScene(platform::Engine& engine);
void buildLevelSelectScene(platform::Engine& engine);
void buildGameScene(platform::Engine& engine);

// What the window shows while the game starts: the splash's colours, the game's name and
// "Loading...".
platform::LoadingCard loadingCard();

// The splash's object tagged "AdsManager" (built first, so it exists before anything in the
// first scene starts); also built by --start-scene before jumping to another scene.
platform::GameObject* createAdsManagerObject(platform::Engine& engine);

// Puts every process-wide value of the game back to its process-start value. Tests only:
// the game never calls it, not even when a new engine starts.
void resetProcessState();

} // namespace game
