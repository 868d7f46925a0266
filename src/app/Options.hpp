#pragma once
// The command line of build/timber-haul (see README: "Command line").
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool help = false, version = false;
    std::string dataDir;        // empty: the system's folder for the game (platform::prefPath)
    bool headless = false, offscreen = false;
    int width = 1280, height = 720;
    bool fullscreen = false;
    double fixedDt = 0.0;       // 0: real frame time (headless: 1/60)
    std::int64_t maxFrames = -1;
    std::string script, logFile;
    bool stats = false;
    std::string ads;
    std::uint32_t seed = 12345;
    std::string startScene;
    bool verbose = false;       // echo the debug log to stderr
    bool listButtons = false;   // at exit, the scene's buttons as `press` lines on stdout
};

// Parses argv. Returns an error text (one line) for unknown options and bad values.
std::optional<std::string> parseOptions(int argc, char** argv, Options& out);
std::string usage();

} // namespace app
