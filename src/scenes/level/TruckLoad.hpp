#pragma once
// What a truck carries: its bed and the logs that were loaded on it, with the place each
// log had when loaded, so the load can be moved with the truck and counted.
#include "platform/GameObject.hpp"

#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace game {

class TruckLoad : public platform::Component {
public:
    glm::vec3 bedCenter{0.0f}; // top of the bed floor, truck space
    glm::vec2 bedSize{2, 5};   // width (x), length (z)
    struct Log {
        platform::Ref<platform::GameObject> object;
        glm::vec3 localPosition{0.0f};
        glm::quat localRotation{1, 0, 0, 0};
    };
    std::vector<Log> logs;

    // Logs still lying on the bed, between the stakes.
    int onBed() const;
};

} // namespace game
