#pragma once
// The game's trucks and traffic cars, built from the engine's mesh primitives. Axes and
// units as in platform/Meshes.hpp: +z is the way a vehicle faces, lengths in metres.
#include "platform/Meshes.hpp"

#include <vector>

namespace game::content {

// A truck of one of four variants (0..3; others wrap): the body (chassis, cab, bed), one
// wheel (its axis along x, centred on the origin) drawn at each wheel position, and where
// the load goes. The origin is on the ground, midway between the front and rear axles.
struct TruckParts {
    platform::Mesh body;
    platform::Mesh wheel;
    platform::Mesh tailLights; // white: drawn apart from the body, lit when braking
    std::vector<glm::vec3> wheelPositions; // wheel centres, front axle first, left before right
    std::vector<bool> wheelSteers;         // true for steered (front) wheels
    float wheelRadius = 0.5f, wheelWidth = 0.35f;
    glm::vec3 bedCenter{0.0f};   // the top of the bed floor where logs rest, at its centre
    glm::vec2 bedSize{2.0f, 5.0f}; // x width, z length
    std::vector<glm::vec3> stakePositions; // feet of the stakes along the bed's sides
    float stakeHeight = 1.2f;
    glm::vec3 chassisSize{2.2f, 1.0f, 7.0f};   // a box collider for the body
    glm::vec3 chassisCenter{0.0f, 1.2f, 0.0f};
    glm::vec4 paint{1.0f};
    float massKg = 9000.0f;
};
TruckParts truck(int variant);
inline constexpr int truckVariants = 4;
// The same truck as one mesh with its wheels on and red tail lights, for one that stands
// still (a wreck).
platform::Mesh parkedTruck(int variant);

// Traffic cars, wheels included (scenery vehicles do not spin them). Variants 0..3
// (sedan, hatchback, van, pickup); the colour picks the paint. Trucks and cars come with
// simpler stand-ins for afar (fewer tyre sides, no rims, no lamps).
platform::Mesh car(int variant, glm::vec4 paint);
glm::vec4 carPaint(int index); // a pleasant paint from a small list, wrapping
inline constexpr int carVariants = 4;

} // namespace game::content
