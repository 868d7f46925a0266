/*
 * Hands out the current engine's generator, so an engine must be current.
 */
#include "platform/Random.hpp"

#include "platform/Platform.hpp"

namespace platform {

std::mt19937& Random::engine() { return Platform::current().random; }

} // namespace platform
