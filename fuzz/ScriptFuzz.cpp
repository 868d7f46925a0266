// Automation-script parser under libFuzzer: any text is a script or a line-numbered error.
#include "app/Script.hpp"
#include "platform/Engine.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::Engine engine; // the script commands registered by systems are its own
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<app::ScriptLine> lines;
    if (auto err = app::parseScript(text, lines)) {
        if (err->empty() || (*err)[0] < '0' || (*err)[0] > '9') std::abort(); // errors name the line
    }
    return 0;
}
