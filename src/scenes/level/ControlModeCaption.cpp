/*
 * Rewrites the button's caption each frame from the shared steer type, showing BUTTONS when it is
 * unset or unrecognised.
 */
#include "scenes/level/ControlModeCaption.hpp"

#include "controls/ChangeSteerType.hpp"

namespace game {

void ControlModeCaption::update() {
    platform::Text* t = caption.get();
    if (!t) return;
    const std::string mode = ChangeSteerType::ControlType.value_or("Buttons");
    t->text = mode == "Steering" ? "WHEEL" : mode == "Tilt" ? "TILT" : "BUTTONS";
}

} // namespace game
