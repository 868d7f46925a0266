#include "platform/Platform.hpp"

#include "platform/Engine.hpp"

#include <cstdio>
#include <cstdlib>

namespace platform {

Platform& Platform::current() {
    if (!Engine::hasCurrent()) {
        std::fprintf(stderr, "timber-haul: an engine service was used while no engine exists; "
                             "create a platform::Engine first\n");
        std::abort();
    }
    return Engine::current().platform();
}

} // namespace platform
