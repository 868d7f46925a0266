#pragma once
// Drives a traffic car (a kinematic body) along one lane of the road. Oncoming cars run
// their stretch towards the start and come round again from its far end once the truck is
// not near that spot; cars in the truck's lane run their stretch once and turn off the road.
#include "scenes/level/RoadPath.hpp"
#include "platform/GameObject.hpp"

#include <memory>

namespace game {

class TrafficMover : public platform::Component {
public:
    std::shared_ptr<const RoadPath> road;
    float from = 0, to = 100;  // the stretch, metres along the road
    int lane = -1;             // -1 oncoming, +1 the truck's lane
    float speed = 10;          // metres per second
    float along = 0;           // where the car is now
    float respawnClearance = 70; // metres the truck must be from the far end to come round again

    void start() override;
    void fixedUpdate() override;
    // Where the car stands at `along`, in its lane, facing its way.
    void place();
    bool finished() const { return finished_; }

private:
    bool finished_ = false;
};

} // namespace game
