#pragma once
// A quiet forest ambience for the menus (breeze and a few birds), synthesized once and
// registered as the clip "menu_ambience".
#include "platform/Audio.hpp"

namespace game::menu {

platform::ClipRef forestAmbience();

} // namespace game::menu
