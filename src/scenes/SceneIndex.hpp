#pragma once
// Build indices of the game's five scenes. buildList() lists them in this order; the menus
// and the level load the scene that follows by these numbers.
namespace game::scenes {

constexpr int splash = 0;        // "SplashScene"
constexpr int mainMenu = 1;      // "MainMenuScene"
constexpr int vehicleSelect = 2; // "VehicleSelectScene"
constexpr int levelSelect = 3;   // "LevelSelectScene"
constexpr int gameplay = 4;      // "game"
constexpr int count = 5;

} // namespace game::scenes
