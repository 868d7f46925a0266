// Saved-progress parser under libFuzzer: any bytes must parse or be refused, never crash,
// and whatever parses must survive a write and a re-read unchanged.
#include "platform/PrefStore.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, platform::PrefStore::Value> values, again;
    std::string error, warning;
    if (!platform::parsePrefs(text, values, error, warning)) return 0;
    const std::string written = platform::serializePrefs(values);
    if (!platform::parsePrefs(written, again, error, warning) || again != values) std::abort();
    return 0;
}
