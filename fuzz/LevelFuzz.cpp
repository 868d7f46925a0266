// Level-file loader under libFuzzer: any bytes are a checked level or a refusal whose
// message names the file, never a crash, a hang or a level that breaks the checks.
#include "scenes/level/LevelData.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    game::LevelData level;
    std::string error;
    if (!game::parseLevel(text, "fuzz.json", level, error)) {
        if (error.rfind("fuzz.json", 0) != 0) std::abort(); // errors name the file
        return 0;
    }
    // What is accepted is usable: a road to drive and finite distances along it.
    if (level.road.points.size() < 2 || !std::isfinite(level.polylineLength())) std::abort();
    return 0;
}
