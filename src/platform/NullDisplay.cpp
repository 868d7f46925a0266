/*
 * Serves as a display by writing only to the Engine it was given, which must outlive it: drawing
 * is switched off, the size stored, and focus turned into resume or suspend.
 */
#include "platform/NullDisplay.hpp"

#include "platform/Engine.hpp"

namespace platform {

NullDisplay::NullDisplay(Engine& engine, int width, int height) : engine_(engine) {
    engine_.setDrawsFrames(false);
    resize(width, height);
}

bool NullDisplay::screenshot(const std::string&, std::string& error) {
    error = "screenshots need --offscreen or a window";
    return false;
}

void NullDisplay::resize(int width, int height) {
    engine_.screenWidth = width;
    engine_.screenHeight = height;
}

void NullDisplay::simulateFocus(bool focused) {
    if (focused) engine_.resume();
    else engine_.suspend();
}

} // namespace platform
