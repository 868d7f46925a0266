/*
 * Shares the entry into the zone as a static flag and polls CemraRotation::iscermaoff to switch
 * the camera off.
 */
#include "core/Startcemra.hpp"

#include "core/CemraRotation.hpp"

namespace game {

bool Startcemra::isteriger = false;

void Startcemra::resetStatics() { isteriger = false; }

// A static outlives its scene, so without this a replay would begin with the zone already entered.
void Startcemra::start() { isteriger = false; }

void Startcemra::onTriggerEnter(const platform::Collision&) { isteriger = true; }

void Startcemra::update() {
    if (CemraRotation::iscermaoff)
        if (platform::GameObject* cam = cemra.get()) cam->setActive(false);
}

} // namespace game
