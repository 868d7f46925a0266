#include "platform/Platform.hpp"

#include "platform/Engine.hpp"

namespace platform {

// Engine::current() stops the program with a message when no engine exists.
Platform& Platform::current() { return Engine::current().platform(); }

} // namespace platform
