#pragma once
// The game's trucks as the gameplay scene builds them (from game::truckDescription, without
// the level's referee), and test grounds as the level builds its road and terrain.
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Physics.hpp"
#include "platform/VehiclePhysics.hpp"
#include "scenes/Trucks.hpp"
#include "scenes/level/TruckLoad.hpp"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

namespace truck_rig {

using namespace platform;

inline Collider* box(GameObject* o, glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    auto* c = o->addComponent<Collider>();
    c->size = size;
    c->center = center;
    return c;
}

// A square of ground as the level builds its road: a static triangle mesh.
inline Collider* meshQuad(GameObject* g, float halfWidth, float z0, float z1) {
    auto* c = g->addComponent<Collider>();
    c->shape = ColliderShape::TriangleMesh;
    c->points = {{-halfWidth, 0, z0}, {halfWidth, 0, z0}, {halfWidth, 0, z1}, {-halfWidth, 0, z1}};
    c->triangles = {0, 2, 1, 0, 3, 2};
    return c;
}

// A flat ground whose top is at y = 0.
inline GameObject* flatGround(Engine& e) {
    GameObject* g = e.createObject("Ground");
    g->tag = "ground";
    meshQuad(g, 2000, -2000, 2000);
    return g;
}

// A 300 m ramp rising along +z with the given grade (0.1 = 10%), starting at the origin.
inline GameObject* ramp(Engine& e, float grade) {
    GameObject* g = e.createObject("Ramp");
    g->tag = "ground";
    const float angle = std::atan(grade);
    g->transform().localRotation = glm::angleAxis(-angle, glm::vec3(1, 0, 0));
    meshQuad(g, 30, -20, 300);
    return g;
}

// A heightfield of gentle waves, size x size cells of 2 m, centred on the origin.
inline GameObject* heightfield(Engine& e, int size = 257) {
    GameObject* g = e.createObject("Terrain");
    g->tag = "ground";
    auto* c = g->addComponent<Collider>();
    c->shape = ColliderShape::Heightfield;
    c->rows = c->cols = size;
    c->cellSize = 2.0f;
    c->heights.resize(std::size_t(size) * std::size_t(size));
    for (int r = 0; r < size; ++r)
        for (int k = 0; k < size; ++k)
            c->heights[std::size_t(r) * size + k] = 0.4f * std::sin(float(k) * 0.05f) * std::cos(float(r) * 0.04f);
    return g;
}

// The first of the six-wheelers: the red cab-over, 11 t empty, nine logs of 0.56 t.
constexpr int sixWheeler = 1;

struct Truck {
    GameObject* object = nullptr;
    RigidBody* body = nullptr;
    VehiclePhysics* vehicle = nullptr;
    std::vector<GameObject*> logs;
    const game::TruckDescription* description = nullptr;

    float heading() const { // degrees, 0 = +z, positive toward +x (a right turn)
        const glm::vec3 f = object->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    glm::vec3 position() const { return object->transform().position(); }
    bool loadOnBed() const { return game::logsOnBed(object) == game::logCount(object); }
};

// The truck's object origin is on the ground under the middle of the truck; it faces +z.
inline Truck makeTruck(Engine& e, glm::vec3 at, glm::quat rotation = glm::quat(1, 0, 0, 0), bool withLogs = true,
                       int index = sixWheeler) {
    Truck t;
    t.object = game::buildDrivableTruck(e, index, withLogs);
    game::placeTruck(t.object, at, rotation);
    t.body = t.object->getComponent<RigidBody>();
    t.vehicle = t.object->getComponent<VehiclePhysics>();
    t.description = &game::truckDescription(index);
    if (auto* load = t.object->getComponent<game::TruckLoad>())
        for (const auto& log : load->logs) t.logs.push_back(log.object.get());
    return t;
}

} // namespace truck_rig
