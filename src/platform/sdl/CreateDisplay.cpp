// On the desktop the run's display is the SDL window itself.
#include "platform/sdl/SdlDisplay.hpp"

namespace platform {

std::unique_ptr<Display> createDisplay(Engine& engine, const DisplayOptions& options, std::string& error) {
    return createSdlDisplay(engine, options, error);
}

} // namespace platform
