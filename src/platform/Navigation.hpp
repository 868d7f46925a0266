#pragma once
// Navigation for scenery vehicles: a navigation mesh built (Recast) from triangle geometry
// the scene gives, e.g. a road, and agents that find their way across it
// (Detour) and drive their object along the path by themselves, at their speed, turning
// toward where they go. An agent on an object with a kinematic RigidBody pushes the
// physics along with it.
#include "platform/Component.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct NavMeshSettings {
    float cellSize = 0.3f;       // m; raised for very large areas to keep the grid in bounds
    float cellHeight = 0.2f;     // m
    float agentHeight = 2.0f;    // m
    float agentRadius = 0.6f;    // m: the mesh keeps this far from its edges
    float agentMaxClimb = 0.5f;  // m: steps an agent can take
    float agentMaxSlope = 40.0f; // degrees
};

// A navigation surface from the object's triangles: vertices (the object's local space) and
// indices, or, when those are empty, the object's triangle-mesh Collider. Built when the
// component wakes; agents use the most recently enabled surface that built.
class NavMeshSurface : public Component {
public:
    NavMeshSettings settings;
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;
    // Build on a worker thread (the triangles are read at once; the mesh follows), so a scene
    // does not wait for it. Agents plan on it once it is there (see NavMeshAgent).
    bool buildInBackground = false;

    // (Re)builds from the current geometry; false (and a logged error naming the object) when
    // nothing walkable comes out (for a background build: when it cannot start).
    bool build();
    bool ready() const;
    bool building() const; // a background build has not been waited for yet
    void waitBuilt();      // until a background build has finished (at once when none runs)
    // Corner points of the shortest path on the mesh, start and end included; false when
    // either end is off the mesh or no path joins them.
    bool findPath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const;

    // The most recently enabled surface that is built, or (withBuilding) still building.
    static NavMeshSurface* active(bool withBuilding = false);

    NavMeshSurface();
    ~NavMeshSurface() override;
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

class NavMeshAgent : public Component {
public:
    float speed = 10.0f;            // m/s
    float acceleration = 6.0f;      // m/s²
    float angularSpeed = 120.0f;    // degrees per second
    float stoppingDistance = 0.3f;  // m
    float baseOffset = 0.0f;        // m above the mesh
    bool updateRotation = true;     // face the direction of travel
    bool isStopped = false;         // holds still while set, keeping its path

    // Plans a path from where the agent is; false (path cleared) when there is no way there.
    // While the surface is still being built the path is planned planningSeconds of game time
    // later (waiting for the surface then if need be), the same moment in every run.
    bool setDestination(const glm::vec3& target);
    void resetPath();
    bool hasPath() const { return next_ < corners_.size(); }
    bool pathPending() const { return pending_; }
    float planningSeconds = 0.25f;
    glm::vec3 destination() const { return destination_; }
    float remainingDistance() const;
    const std::vector<glm::vec3>& path() const { return corners_; }
    glm::vec3 velocity() const { return velocity_; }

    void update() override;

private:
    void turnToward(const glm::vec3& dir, float dt);

    bool planPath(const glm::vec3& target);

    std::vector<glm::vec3> corners_;
    std::size_t next_ = 0;
    bool pending_ = false;
    float pendingFor_ = 0.0f;
    glm::vec3 pendingTarget_{0.0f};
    glm::vec3 destination_{0.0f};
    glm::vec3 velocity_{0.0f};
    float currentSpeed_ = 0.0f;
};

} // namespace platform
