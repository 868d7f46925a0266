#pragma once
// The menus' procedural pictures, made on first use and shared through platform::Textures:
// white icons (tinted by the image colour), the logo, backgrounds, the deal wheel, the
// shine and button faces.
#include "platform/Textures.hpp"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace game::menu {

// Icons, 128 x 128, white on transparent: "play", "sound_on", "sound_off", "share", "star",
// "more", "privacy", "store", "exit", "arrow_left", "arrow_right", "back", "lock", "gift",
// "reset", "check", "spinner". Coloured pictures: "coin", "logo", "wheel", "shine",
// "menu_bg", "map_bg", "splash_bg", "truck_badge". Unknown names give 0 (plain colour).
platform::TextureId art(const std::string& name);

// A glossy button face of that size (canvas units): white to light grey with a darker lip,
// rounded corners; tint it with the image colour.
platform::TextureId buttonFace(glm::vec2 size, float rounding = 18.0f);
// A soft card face (panel background) of that size with rounded corners.
platform::TextureId cardFace(glm::vec2 size, float rounding = 24.0f);

// The game's desktop icon, size x size RGBA pixels (top row first): the logged truck on a
// rounded green tile with the logo's gold rim, drawn afresh at each size.
std::vector<std::uint8_t> appIcon(int size);

} // namespace game::menu
