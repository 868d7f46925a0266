#include "menus/shine_movement.hpp"

#include "platform/Engine.hpp"
#include "platform/Ui.hpp"

namespace game {
using namespace platform;

void shine_movement::update() {
    auto* rect = gameObject().getComponent<RectTransform>();
    if (!rect) return;
    glm::vec2& pos = rect->anchoredPosition;
    // At move_end or beyond, the frame only jumps back; with move_start 200, x becomes -200 and
    // moves on next frame.
    if (pos.x < float(move_end)) pos.x += Time::deltaTime() * float(move_step);
    else pos.x = -float(move_start);
}

} // namespace game
