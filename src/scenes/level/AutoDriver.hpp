#pragma once
// The built-in driver ("drive on" in automation scripts): steers the player's truck along its
// lane to the finish, slows for bends so the load stays on, keeps its distance to traffic
// ahead and waits at farm crossings while cross traffic passes. It drives through the
// truck's VehiclePhysics autopilot inputs, so the truck moves by the same physics as a player.
#include "scenes/level/RoadPath.hpp"
#include "platform/GameObject.hpp"

#include <memory>
#include <vector>

namespace platform {
class VehiclePhysics;
}

namespace game {

class LevelScenery;

class AutoDriver : public platform::Component {
public:
    // Process-wide: the script's "drive on|off" (it may come before the level is loaded).
    static bool requested;
    static void resetStatics();
    // "drive on|off" for the current engine's scripts; read with the script, before any
    // scene exists, so the app shell registers it with its other commands.
    static void registerScriptCommand();

    float cruiseKmh = 52;        // on straights
    float lateralLimit = 1.7f;   // m/s² in bends: gentle enough for the load
    float comfortDecel = 1.4f;   // m/s² when slowing ahead of a bend or traffic
    float followGap = 22;        // metres kept to a car ahead in the lane
    float stopLine = 13;         // metres before a crossing's centre line to wait at
    float crossingSpeed = 5.5f;  // m/s at the stop line when the way is clear
    float crossingBrake = 2.8f;  // m/s² when stopping for cross traffic (the load holds at 7)

    void fixedUpdate() override;
    void update() override;

    // What the driver decided at the last step (tests, statistics).
    float along() const { return along_; }
    float targetKmh() const { return targetKmh_; }

private:
    // What the look-ahead reads, taken from the road once per level: the sharpness of its
    // bends, sampled along it, and where the crossings lie.
    void learnRoad(const LevelScenery& level);
    float bendAt(float along) const;
    float targetSpeed(const LevelScenery& level, float speed) const;
    float steering(const LevelScenery& level, platform::VehiclePhysics& v) const;
    void report(const LevelScenery& level, const platform::GameObject& truck);

    std::shared_ptr<const RoadPath> road_; // the road bends_ was sampled on
    std::vector<float> bends_;             // |curvature| (1/m) every bendStep metres from the start
    std::vector<RoadPath::Landmark> crossingMarks_; // one for each of the level's crossings
    platform::Ref<platform::VehiclePhysics> vehicle_;
    float along_ = 0, targetKmh_ = 0;
    bool applied_ = false;
    bool reported_ = false;
};

} // namespace game
