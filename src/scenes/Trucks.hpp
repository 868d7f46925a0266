#pragma once
// The four trucks of the game. The vehicle selection shows the same models on its turntable
// (buildTruckModel, no physics); the gameplay scene builds them drivable (buildTruck): rigid
// body, VehiclePhysics steered in the mode chosen with ChangeSteerType, GameGUI, engine sound,
// and a timber load of logs held by stakes, every log its own rigid body with woodcollision1.
#include "platform/Engine.hpp"
#include "scenes/content/VehicleMeshes.hpp"

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace game {

constexpr int truckCount = 4;
// The object names the vehicle selection stores under "PlayerCar": "Truck1".."Truck4".
std::string truckName(int index);

// The visual model of truck `index` (0..3), named after it, under `parent`: body, wheels,
// stakes and a load of logs. No physics, no game components.
platform::GameObject* buildTruckModel(platform::Engine& engine, int index, platform::GameObject* parent = nullptr);

// What one drivable truck is made of, as the gameplay scene builds it: its model and wheel
// places, its body and the load it carries. Tests that drive a truck build it from this too.
struct TruckDescription {
    content::TruckParts parts;    // model, wheels, bed, stakes, empty mass
    glm::vec3 centerOfMass{0.0f}; // truck space: low, a little towards the load
    float linearDamping = 0.02f;
    float angularDamping = 0.2f;
    float stakeHeight = 0.6f;     // m above the bed: holds two layers; a hard shove tips the top one over
    float logRadius = 0.21f;      // m
    float logLength = 0.0f;       // m: the bed's length less 0.15
    float logMassKg = 0.0f;       // green softwood (750 kg a cubic metre) as long as the bed
    float logFriction = 0.9f;
    float logRestitution = 0.1f;
    float logLinearDamping = 0.05f;
    float logAngularDamping = 0.3f;
    std::vector<glm::vec3> logLayout; // where each log lies when loaded, truck space
};
const TruckDescription& truckDescription(int index); // index clamped to 0..3

// The drivable truck of the gameplay scene, tagged "Player".
platform::GameObject* buildTruck(platform::Engine& engine, int index, platform::GameObject* parent = nullptr);

// The same truck without the level's referee (GameGUI) and untagged: rigid body, colliders,
// VehiclePhysics, engine sound and, with withLoad, the logs. For tests and benchmarks.
platform::GameObject* buildDrivableTruck(platform::Engine& engine, int index, bool withLoad = true,
                                         platform::GameObject* parent = nullptr);

// Moves a truck built by buildTruck, and its load, to a pose; bodies already in the physics
// world are moved with it.
void placeTruck(platform::GameObject* truck, glm::vec3 position, glm::quat rotation);

// The logs of a truck built by buildTruck that are still on their truck's bed (within its
// outline and close above it).
int logsOnBed(const platform::GameObject* truck);
int logCount(const platform::GameObject* truck);

} // namespace game
