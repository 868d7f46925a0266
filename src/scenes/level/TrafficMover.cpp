/*
 * Moves a car by distance along the road and sets its position and rotation directly from that.
 * Each fixed step changes `along` by speed times the step, handles the end of the stretch, then
 * calls place(). The sign of `lane` picks the direction, the side of the road and what happens at
 * the end.
 */
#include "scenes/level/TrafficMover.hpp"

#include "platform/Engine.hpp"

#include <glm/gtc/quaternion.hpp>

namespace game {
using namespace platform;

void TrafficMover::start() { place(); }

void TrafficMover::place() {
    if (!road) return;
    const float dir = float(lane);
    // Facing follows the chord between points 1.5 m ahead and behind, which smooths the turn from
    // one road piece to the next.
    const glm::vec3 ahead = road->beside(along + dir * 1.5f, dir * road->laneOffset());
    const glm::vec3 behind = road->beside(along - dir * 1.5f, dir * road->laneOffset());
    const glm::vec3 pos = road->beside(along, dir * road->laneOffset());
    glm::vec3 facing = ahead - behind;
    if (glm::length(facing) < 1e-4f) facing = road->at(along).tangent * dir;
    transform().setPosition(pos);
    // quatLookAt turns -z to the given direction, so the negated vector makes the car's +z face
    // ahead.
    transform().setRotation(glm::quatLookAt(-glm::normalize(facing), glm::vec3(0, 1, 0)));
}

void TrafficMover::fixedUpdate() {
    if (!road || finished_) return;
    const float step = speed * Time::fixedDeltaTime();
    if (lane > 0) {
        along += step;
        if (along >= to) {
            finished_ = true;
            gameObject().setActive(false); // turned off onto a farm track
            return;
        }
    } else {
        along -= step;
        if (along <= from) {
            // Held here while the truck is too near the far end; the test runs again each step.
            // With no player the car goes back at once.
            along = from;
            const GameObject* player = GameObject::findWithTag("Player");
            const glm::vec3 farEnd = road->at(to).position;
            if (!player || glm::distance(player->transform().position(), farEnd) > respawnClearance) along = to;
        }
    }
    place();
}

} // namespace game
