#pragma once
// The four trucks of the game. The vehicle selection shows the same models on its turntable
// (buildTruckModel, no physics); the gameplay scene builds them drivable (buildTruck): rigid
// body, VehiclePhysics steered in the mode chosen with ChangeSteerType, GameGUI, engine sound,
// and a timber load of logs held by stakes, every log its own rigid body with woodcollision1.
#include "platform/Engine.hpp"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace game {

constexpr int truckCount = 4;
// The object names the vehicle selection stores under "PlayerCar": "Truck1".."Truck4".
std::string truckName(int index);

// The visual model of truck `index` (0..3), named after it, under `parent`: body, wheels,
// stakes and a load of logs. No physics, no game components.
platform::GameObject* buildTruckModel(platform::Engine& engine, int index, platform::GameObject* parent = nullptr);

// The drivable truck of the gameplay scene, tagged "Player".
platform::GameObject* buildTruck(platform::Engine& engine, int index, platform::GameObject* parent = nullptr);

// Moves a truck built by buildTruck, and its load, to a pose; bodies already in the physics
// world are moved with it.
void placeTruck(platform::GameObject* truck, glm::vec3 position, glm::quat rotation);

// The logs of a truck built by buildTruck that are still on their truck's bed (within its
// outline and close above it).
int logsOnBed(const platform::GameObject* truck);
int logCount(const platform::GameObject* truck);

} // namespace game
