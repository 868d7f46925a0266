/*
 * createDisplay always fails here, returning null with the reason in error.
 */
#include "platform/Display.hpp"

namespace platform {

std::unique_ptr<Display> createDisplay(Engine&, const DisplayOptions&, std::string& error) {
    error = "this build has no window yet; run with --headless";
    return nullptr;
}

} // namespace platform
