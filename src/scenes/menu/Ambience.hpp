#pragma once
// A quiet forest ambience for the menus (breeze and a few birds), synthesized when first
// asked for and found as the clip "menu_ambience" (made again once no one holds it).
#include "platform/Audio.hpp"

namespace game::menu {

platform::ClipRef forestAmbience();

} // namespace game::menu
