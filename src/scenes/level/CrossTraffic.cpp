/*
 * Moves a vehicle to and fro along a straight track and forecasts when it will be near the road.
 * Both use the same step, advance: fixedUpdate runs it on the live fields, occupiedBetween on
 * copies, so asking never moves the vehicle.
 */
#include "scenes/level/CrossTraffic.hpp"

#include "platform/Engine.hpp"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace game {
using namespace platform;

void CrossTraffic::start() { place(); }

void CrossTraffic::advance(float dt, float& off, int& dir, float& wait) const {
    if (wait > 0) {
        wait -= dt;
        return;
    }
    off += float(dir) * speed * dt;
    if (std::abs(off) >= reach) {
        off = std::copysign(reach, off);
        dir = -dir;
        wait = pause;
    }
}

void CrossTraffic::fixedUpdate() {
    const float was = offset;
    const int facing = direction;
    advance(Time::fixedDeltaTime(), offset, direction, waitLeft);
    if (offset != was || direction != facing) place(); // still while it waits at an end
}

void CrossTraffic::place() {
    glm::vec3 p = center + across * offset;
    if (ground) p.y = ground->heightAt(p.x, p.z);
    transform().setPosition(p);
    const glm::vec3 facing = across * float(direction);
    // quatLookAt points the -Z axis along its argument, so the negated direction turns +Z the way
    // the vehicle travels.
    transform().setRotation(glm::quatLookAt(-facing, glm::vec3(0, 1, 0)));
}

bool CrossTraffic::occupiedBetween(float fromSeconds, float toSeconds, float halfSpan) const {
    float off = offset, wait = waitLeft;
    int dir = direction;
    const float dt = 0.1f;
    // At 8 m/s each step covers 0.8 m, so a wider road span is not skipped between samples.
    for (float t = 0; t <= toSeconds; t += dt) {
        if (t >= fromSeconds && std::abs(off) < halfSpan) return true;
        advance(dt, off, dir, wait);
    }
    return false;
}

} // namespace game
