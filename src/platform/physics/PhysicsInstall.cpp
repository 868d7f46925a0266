#include "platform/Install.hpp"

namespace platform {
void installPhysics(Engine&) {}
} // namespace platform
