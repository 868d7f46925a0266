#pragma once
// A loaded six-wheel timber truck and test grounds, as the level builds them: a 7 t truck
// with stakes and a headboard on its bed and eight 300 kg logs, 9.4 t in all.
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Physics.hpp"
#include "platform/VehiclePhysics.hpp"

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

struct Truck {
    GameObject* object = nullptr;
    RigidBody* body = nullptr;
    VehiclePhysics* vehicle = nullptr;
    std::vector<GameObject*> logs;

    float heading() const { // degrees, 0 = +z, positive toward +x (a right turn)
        const glm::vec3 f = object->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    glm::vec3 position() const { return object->transform().position(); }
};

// The truck's object origin is on the ground under the middle of the truck; it faces +z.
inline Truck makeTruck(Engine& e, glm::vec3 at, glm::quat rotation = glm::quat(1, 0, 0, 0), bool withLogs = true) {
    Truck t;
    t.object = e.createObject("Truck");
    t.object->tag = "Player";
    t.object->transform().localPosition = at;
    t.object->transform().localRotation = rotation;
    t.body = t.object->addComponent<RigidBody>();
    t.body->mass = 7000.0f;
    t.body->centerOfMass = {0, 1.1f, 0};
    t.body->linearDamping = 0.0f;
    t.body->angularDamping = 0.05f;
    box(t.object, {2.4f, 0.9f, 8.0f}, {0, 1.3f, 0});            // frame and bed floor, top at 1.75
    GameObject* cab = e.createObject("Cab", t.object);
    box(cab, {2.4f, 1.6f, 1.9f}, {0, 2.55f, 3.0f});
    box(cab, {2.4f, 1.4f, 0.2f}, {0, 2.45f, 1.85f});            // headboard
    box(t.object, {2.0f, 1.0f, 0.12f}, {0, 2.25f, -3.95f});     // rear gate (the load is chained)
    for (float x : {-1.02f, 1.02f})
        for (float z : {-3.6f, -1.2f, 1.2f}) box(t.object, {0.12f, 1.5f, 0.12f}, {x, 2.5f, z}); // stakes
    t.vehicle = t.object->addComponent<VehiclePhysics>();
    const float r = 0.55f;
    for (float z : {3.0f, -1.6f, -2.95f})
        for (float x : {-1.05f, 1.05f}) {
            GameObject* w = e.createObject("Wheel", t.object);
            w->transform().localPosition = {x, r, z};
            VehicleWheel wheel;
            wheel.visual = w;
            wheel.radius = r;
            wheel.steered = z > 0;
            wheel.driven = z < 0;
            wheel.handbrake = z < 0;
            t.vehicle->wheels.push_back(wheel);
        }
    if (!withLogs) return t;
    // Four logs on the bed floor, three in their grooves, one on top.
    const float d = 0.45f, floor = 1.75f + 0.5f * d + 0.01f, rise = d * 0.866f;
    std::vector<glm::vec2> spots;
    for (int i = 0; i < 4; ++i) spots.push_back({-0.675f + 0.45f * float(i), floor});
    for (int i = 0; i < 3; ++i) spots.push_back({-0.45f + 0.45f * float(i), floor + rise});
    spots.push_back({-0.225f, floor + 2 * rise});
    for (std::size_t i = 0; i < spots.size(); ++i) {
        GameObject* log = e.createObject("Log" + std::to_string(i));
        log->tag = "Wood";
        log->transform().localPosition = at + rotation * glm::vec3(spots[i].x, spots[i].y, -0.9f);
        log->transform().localRotation = rotation * glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
        auto* c = log->addComponent<Collider>();
        c->shape = ColliderShape::Cylinder;
        c->size = {d, 5.0f, d};
        auto* rb = log->addComponent<RigidBody>();
        rb->mass = 300.0f;
        rb->friction = 0.9f;
        t.logs.push_back(log);
    }
    return t;
}

} // namespace truck_rig
