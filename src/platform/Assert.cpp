/*
 * Reports a broken check and aborts. The explicit length matters because a string_view need not
 * end in a null character.
 */
#include "platform/Assert.hpp"

#include <cstdio>
#include <cstdlib>

namespace platform {

void assertFailed(const char* file, int line, const char* condition, std::string_view message) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n  %.*s\n", file, line, condition, int(message.size()),
                 message.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace platform
