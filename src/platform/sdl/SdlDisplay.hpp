#pragma once
// The SDL window as the run's display: the desktop's, and the one the browser's display
// builds on.
#include "platform/Display.hpp"

namespace platform {

// Opens the window or offscreen surface and installs the renderer into the engine;
// nullptr and an error text when that is impossible.
std::unique_ptr<Display> createSdlDisplay(Engine& engine, const DisplayOptions& options, std::string& error);

} // namespace platform
