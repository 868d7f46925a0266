/*
 * Counts the loaded logs whose objects still exist and whose positions, taken into truck space,
 * fall within the bed plus a margin.
 */
#include "scenes/level/TruckLoad.hpp"

#include <cmath>

namespace game {

int TruckLoad::onBed() const {
    const glm::mat4 toTruck = glm::inverse(transform().worldMatrix());
    int n = 0;
    for (const Log& l : logs) {
        const platform::GameObject* o = l.object.get();
        if (!o) continue;
        const glm::vec3 p = glm::vec3(toTruck * glm::vec4(o->transform().position(), 1.0f)) - bedCenter;
        // The default 2 by 5 bed accepts |x| below 1.3 and |z| below 3.3.
        if (std::abs(p.x) < bedSize.x * 0.5f + 0.3f && p.y > -0.4f && p.y < 2.0f && std::abs(p.z) < bedSize.y * 0.5f + 0.8f)
            ++n;
    }
    return n;
}

} // namespace game
