#pragma once
// Checks of invariants, on in every build type (Release too). A broken invariant is a
// programmer error: TH_ASSERT prints where it broke, the condition and a message that says
// what to do instead to standard error, then aborts. The message (anything that converts to
// std::string_view, e.g. a std::string built from names) is evaluated only on failure.
#include <string_view>

namespace platform {

[[noreturn]] void assertFailed(const char* file, int line, const char* condition, std::string_view message);

} // namespace platform

#define TH_ASSERT(cond, message)                                                          \
    do {                                                                                  \
        if (!(cond)) [[unlikely]]                                                         \
            ::platform::assertFailed(__FILE__, __LINE__, #cond, (message));               \
    } while (false)
