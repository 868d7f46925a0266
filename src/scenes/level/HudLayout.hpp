#pragma once
// The gameplay HUD canvas "HudCanvas": time and chances at the top left, pause and
// control-mode buttons at the top right, and the pause, success, failed and busy panels
// with their buttons, all wired to GamePlayMenuController.
#include "platform/Engine.hpp"

namespace game {

platform::GameObject* buildHud(platform::Engine& engine);

} // namespace game
