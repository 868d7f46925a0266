#include "menus/is_daily_deal_present.hpp"

#include "platform/Engine.hpp"
#include "platform/Ui.hpp"

namespace game {
using namespace platform;

void is_daily_deal_present::update() {
    GameObject* w = wheel.get();
    if (!w) return;
    // Frame time makes the speed independent of frame rate; the minus sign turns positive speeds
    // clockwise.
    if (auto* rect = w->getComponent<RectTransform>()) rect->rotateZ(-float(RotateSpeed) * Time::deltaTime());
}

} // namespace game
