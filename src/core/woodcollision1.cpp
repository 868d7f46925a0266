/*
 * Uses IsFall to charge each log once, while the static GameGUI::Chances adds up the losses of all
 * logs.
 */
#include "core/woodcollision1.hpp"

#include "core/GameGUI.hpp"
#include "platform/Log.hpp"

namespace game {

void woodcollision1::start() { IsFall = false; }

void woodcollision1::onCollisionEnter(const platform::Collision& c) {
    if (c.tag() != "ground" || IsFall) return;
    platform::Debug::log("crashed");
    GameGUI::Chances -= 1;
    IsFall = true;
}

} // namespace game
