#pragma once
// A farm vehicle (tag "trafic") that shuttles across the road on a track, waiting a while at
// each end. It knows its own timetable, so a driver can ask whether the crossing will be
// clear for the next few seconds.
#include "scenes/level/LevelGround.hpp"
#include "platform/GameObject.hpp"

#include <memory>

namespace game {

class CrossTraffic : public platform::Component {
public:
    std::shared_ptr<const LevelGround> ground;
    glm::vec3 center{0.0f};      // where the track crosses the road's centre line
    glm::vec3 across{1, 0, 0};   // unit, along the track
    float reach = 45;            // metres either side before it turns
    float speed = 8;             // metres per second
    float pause = 6;             // seconds waiting at each end
    float offset = -45;          // where it is on the track now
    int direction = 1;
    float waitLeft = 0;

    void start() override;
    void fixedUpdate() override;
    // True when the vehicle is within `halfSpan` metres of the road's centre at some moment
    // between `fromSeconds` and `toSeconds` from now.
    bool occupiedBetween(float fromSeconds, float toSeconds, float halfSpan) const;

private:
    void advance(float dt, float& off, int& dir, float& wait) const;
    void place();
};

} // namespace game
