/*
 * Each frame reads whether the shop's current truck is owned, and sets the button's interactable
 * flag and image colour from the answer.
 */
#include "scenes/menu/OwnedTruckGate.hpp"

namespace game::menu {
using namespace platform;

void OwnedTruckGate::update() {
    auto* s = shop.get();
    auto* b = button.get();
    if (!s || !b) return;
    auto* img = b->gameObject().getComponent<Image>();
    // Saved once, before the first tint, so later frames never multiply an already tinted colour.
    if (img && !known_) {
        ownColor_ = img->color;
        known_ = true;
    }
    const bool open = s->owned(s->CurrentVehicle);
    b->interactable = open;
    if (img) img->color = open ? ownColor_ : ownColor_ * lockedTint;
}

} // namespace game::menu
