/*
 * Turns the camera around its target while the start flag is up, and raises iscermaoff through a
 * delayed call; update does not read that flag itself.
 */
#include "core/CemraRotation.hpp"

#include "core/Startcemra.hpp"

namespace game {

bool CemraRotation::iscermaoff = false;

void CemraRotation::resetStatics() { iscermaoff = false; }

CemraRotation::CemraRotation() { registerMethod("stope", [this] { stope(); }); }

void CemraRotation::start() { iscermaoff = false; }

void CemraRotation::update() {
    if (!Startcemra::isteriger) return;
    if (platform::GameObject* t = target.get())
        transform().rotateAround(t->transform().position(), {0, 1, 0}, -3);
    // Asked again each frame, but repeated calls only set the same flag.
    invoke("stope", 2);
}

void CemraRotation::stope() { iscermaoff = true; }

} // namespace game
