/*
 * Reads the command line into an Options struct and supplies the help text. parseOptions takes the
 * arguments from left to right in one pass and stops at the first one it cannot accept, with a
 * one-line error. Rules that span several options are applied after the pass, so the order in
 * which the options were typed does not matter to them.
 */
#include "app/Options.hpp"
#include "app/Words.hpp"

#include <vector>

namespace app {

std::string usage() {
    return R"(Usage: timber-haul [options]

Drive a truck and its load of logs to the finish before the time runs out.

Options:
  --help                 show this help and exit
  --version              print the version and exit
  --data-dir DIR         where saved progress lives (default: the system's app data folder)
  --headless             no window, GPU or audio device; frames advance by --fixed-dt
  --offscreen            real rendering without a visible window (screenshots)
  --size WxH             window size in pixels (default 1280x720)
  --fullscreen           start in desktop fullscreen
  --fixed-dt SECONDS     advance every frame by this much time (headless default 1/60)
  --max-frames N         stop after N frames
  --script FILE          run an automation script (see README)
  --log-file FILE        write every debug log line to FILE
  --stats                print frame statistics at exit
  --ads SETTINGS         simulated ad network, e.g. fill=1,latency=0.5,fail-open=0,duration=3,autoclose=1
  --seed N               seed of the game's random numbers
  --start-scene NAME     build the ads manager, then go straight to scene NAME
  --verbose              echo the debug log to standard error
  --list-buttons         at exit, print the buttons of the scene on screen as `press`
                         lines (headless unless --offscreen; one frame without
                         --script or --max-frames)
)";
}

std::optional<std::string> parseOptions(int argc, char** argv, Options& o) {
    // argv[0], the program's name, is skipped, so argc must be at least 1.
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and moves i past it, whatever it looks like: after
        // --script, a following --stats is read as the file name.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--offscreen") o.offscreen = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--stats") o.stats = true;
        else if (a == "--verbose") o.verbose = true;
        else if (a == "--list-buttons") o.listButtons = true;
        else if (a == "--data-dir" || a == "--script" || a == "--log-file" || a == "--ads" || a == "--start-scene") {
            // An empty value is refused as well, since an empty script or dataDir stands for an
            // option that was not given.
            if (!value(v) || v.empty()) return a + " needs a value";
            if (a == "--data-dir") o.dataDir = v;
            else if (a == "--script") o.script = v;
            else if (a == "--log-file") o.logFile = v;
            else if (a == "--ads") o.ads = v;
            else o.startScene = v;
        } else if (a == "--size") {
            if (!value(v)) return "--size needs a value like 1280x720";
            // For 1280x720 the x is at index 4, so the parts are 1280 and 720.
            const auto x = v.find('x');
            if (x == std::string::npos || !parseInt(v.substr(0, x), o.width) || !parseInt(v.substr(x + 1), o.height) ||
                o.width < 1 || o.height < 1 || o.width > 16384 || o.height > 16384)
                return "--size: '" + v + "' is not a size like 1280x720";
        } else if (a == "--fixed-dt") {
            if (!value(v) || !parseNumber(v, o.fixedDt) || o.fixedDt <= 0 || o.fixedDt > 1.0)
                return "--fixed-dt: '" + v + "' is not a number of seconds above 0 and at most 1";
        } else if (a == "--max-frames") {
            // Negative counts are refused here, which leaves the default of -1 free to mean that
            // no limit was given.
            if (!value(v) || !parseInt(v, o.maxFrames) || o.maxFrames < 0)
                return "--max-frames: '" + v + "' is not a whole number of frames";
        } else if (a == "--seed") {
            if (!value(v) || !parseInt(v, o.seed)) return "--seed: '" + v + "' is not a whole number from 0 to 4294967295";
        } else {
            return "unknown option '" + a + "' (see --help)";
        }
    }
    if (o.headless && o.offscreen) return "--headless and --offscreen cannot be used together";
    if (o.listButtons) {
        // With --offscreen this leaves headless false, as the test above has already ruled out
        // both being set.
        o.headless = !o.offscreen; // a list needs no window
        // The default of one frame applies when neither a script nor a frame limit was given; an
        // explicit --max-frames 0 is kept.
        if (o.script.empty() && o.maxFrames < 0) o.maxFrames = 1;
    }
    return std::nullopt;
}

} // namespace app
