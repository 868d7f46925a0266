#pragma once
// The gameplay HUD canvas "HudCanvas": time, chances and speed at the top left, pause and
// control-mode buttons at the top right, the progress bar and the lost-log notice at the top
// in the middle (all clear of a top banner), and the pause, success, failed and busy panels
// with their buttons, all wired to GamePlayMenuController.
#include "platform/Engine.hpp"

namespace game {

platform::GameObject* buildHud(platform::Engine& engine);

} // namespace game
