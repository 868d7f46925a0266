#include "platform/Install.hpp"

namespace platform {
void installAudio(Engine&, bool) {}
} // namespace platform
