#include "app/App.hpp"

#include "app/DevCommands.hpp"
#include "app/FrameTimes.hpp"
#include "app/Script.hpp"
#include "app/SoakCommands.hpp"
#include "platform/Display.hpp"
#include "platform/Engine.hpp"
#include "platform/Install.hpp"
#include "platform/Log.hpp"
#include "platform/NullDisplay.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Random.hpp"
#include "platform/Ui.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/content/ClipSynth.hpp"
#include "scenes/level/AutoDriver.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace app {
using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are set up, before main(): the start of the process as
// far as the first-frame figure is concerned.
const Clock::time_point processStart = Clock::now();

// SIGTERM and SIGINT end the run like a closed window: the loop sees the flag, leaves, and
// the saved progress is made durable. The handler does nothing else.
class StopSignal {
public:
    static void install() {
        received_ = 0;
        std::signal(SIGTERM, onSignal);
        std::signal(SIGINT, onSignal);
    }
    static int received() { return received_; }

private:
    static void onSignal(int sig) { received_ = sig; }
    static volatile std::sig_atomic_t received_;
};
volatile std::sig_atomic_t StopSignal::received_ = 0;

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

bool ensureDir(const std::string& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    std::string partial;
    std::stringstream ss(dir);
    for (std::string part; std::getline(ss, part, '/');) {
        partial += part + "/";
        if (part.empty()) continue;
        ::mkdir(partial.c_str(), 0755);
    }
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

struct Stats {
    FrameTimes frameMs;
    double update = 0, physics = 0, render = 0, gui = 0;
    double firstFrameMs = -1;
};

void printStats(const Stats& s, const Engine& engine, const Display& display) {
    const auto& f = s.frameMs;
    const double n = f.count() == 0 ? 1.0 : double(f.count());
    std::printf("frames: %zu\n", f.count());
    std::printf("first frame ms: %.2f\n", s.firstFrameMs);
    std::printf("frame ms mean: %.3f\n", f.mean());
    std::printf("frame ms p50: %.3f\n", f.percentile(0.50));
    std::printf("frame ms p95: %.3f\n", f.percentile(0.95));
    std::printf("frame ms p99: %.3f\n", f.percentile(0.99));
    std::printf("update ms per frame: %.3f\n", s.update / n);
    std::printf("physics ms per frame: %.3f\n", s.physics / n);
    std::printf("render ms per frame: %.3f\n", s.render / n);
    std::printf("gui ms per frame: %.3f\n", s.gui / n);
    if (const auto counters = display.counters()) {
        std::printf("draw calls: %d\n", counters->drawCalls);
        std::printf("triangles: %ld\n", counters->triangles);
    }
    for (auto& [name, ms] : engine.sceneLoadTimesMs) std::printf("scene load %s ms: %.2f\n", name.c_str(), ms);
    std::printf("simulated seconds: %.2f\n", engine.unscaledTime());
    std::printf("peak rss mb: %.1f\n", peakRssMb());
}

bool readScript(const std::string& path, std::string& text) {
    std::ifstream in(path);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

} // namespace

int run(const Options& o) {
    StopSignal::install();
    // The engine comes first: the log, the store and the other services are its own.
    auto ownedEngine = std::make_unique<Engine>();
    Engine& engine = *ownedEngine;
    Debug::setEcho(o.verbose);
    if (!o.logFile.empty() && !Debug::openFile(o.logFile)) {
        std::fprintf(stderr, "timber-haul: cannot write the log file %s\n", o.logFile.c_str());
        return 2;
    }

    std::string scriptText;
    if (!o.script.empty() && !readScript(o.script, scriptText)) {
        std::fprintf(stderr, "timber-haul: cannot read the script %s\n", o.script.c_str());
        return 2;
    }

    Random::seed(o.seed);
    const std::string dataDir = o.dataDir.empty() ? prefPath() : o.dataDir;
    if (!dataDir.empty() && !ensureDir(dataDir)) {
        std::fprintf(stderr, "timber-haul: cannot use the data directory %s\n", dataDir.c_str());
        return 2;
    }

    engine.setBuildList(game::buildList());
    engine.addSystem(std::make_unique<UiSystem>());
    registerAndroidStandIns();
    installPhysics(engine);

    std::unique_ptr<Display> display;
    bool headless = o.headless;
    if (!headless) {
        DisplayOptions d;
        d.offscreen = o.offscreen;
        d.width = o.width;
        d.height = o.height;
        d.fullscreen = o.fullscreen;
        d.vsync = o.fixedDt <= 0;
        d.dataDir = dataDir;
        std::string error;
        display = createDisplay(engine, d, error);
        if (!display) {
            if (o.offscreen) {
                std::fprintf(stderr, "timber-haul: cannot render offscreen: %s\n", error.c_str());
                return 1;
            }
            std::fprintf(stderr, "timber-haul: no window (%s); running headless\n", error.c_str());
            headless = true;
        }
    }
    if (headless) display = std::make_unique<NullDisplay>(engine, o.width, o.height);
    installAudio(engine, headless);
    game::content::ClipSynth::registerMakers();
    {
        std::string error;
        if (!installAds(engine, o.ads, headless, error)) {
            std::fprintf(stderr, "timber-haul: --ads: %s\n", error.c_str());
            return 2;
        }
    }
    // Systems have registered their script commands by now.
    registerDevCommands();
    const double fixedDt = o.fixedDt > 0 ? o.fixedDt : (headless ? 1.0 / 60.0 : 0.0);
    registerSoakCommands(*display, fixedDt == 0);
    game::AutoDriver::registerScriptCommand();
    std::vector<ScriptLine> script;
    if (auto err = parseScript(scriptText, script)) {
        std::fprintf(stderr, "timber-haul: %s:%s\n", o.script.c_str(), err->c_str());
        return 2;
    }
    if (auto refused = PrefStore::open(dataDir)) {
        std::fprintf(stderr, "timber-haul: %s\n", refused->c_str());
        return 1;
    }

    int first = game::scenes::splash;
    if (!o.startScene.empty()) {
        first = engine.sceneIndexOf(o.startScene);
        if (first < 0) {
            std::fprintf(stderr, "timber-haul: --start-scene: no scene named '%s'\n", o.startScene.c_str());
            return 2;
        }
        game::createAdsManagerObject(engine);
    }
    engine.loadSceneImmediately(first);

    ScriptRunner runner(std::move(script), o.script);
    const bool scripted = !o.script.empty();
    Stats stats;
    int status = 0;
    auto last = Clock::now();
    for (std::int64_t frame = 0; o.maxFrames < 0 || frame < o.maxFrames; ++frame) {
        const auto frameStart = Clock::now();
        double dt = fixedDt > 0 ? fixedDt : std::chrono::duration<double>(frameStart - last).count();
        last = frameStart;
        if (!display->pumpEvents(engine)) break;
        if (display->suspended()) dt = 0;
        if (scripted) {
            const auto st = runner.beforeFrame(engine, *display, dt);
            if (st == ScriptRunner::Status::Failed) {
                std::fprintf(stderr, "timber-haul: %s\n", runner.failure().c_str());
                status = 1;
                break;
            }
            if (st == ScriptRunner::Status::Finished) break;
        }
        engine.frame(dt);
        if (o.stats) stats.frameMs.add(msSince(frameStart));
        stats.update += engine.lastTimings.updateMs;
        stats.physics += engine.lastTimings.physicsMs;
        stats.render += engine.lastTimings.renderMs;
        if (stats.firstFrameMs < 0) stats.firstFrameMs = msSince(processStart);
        stats.gui += engine.lastTimings.guiMs;
        if (engine.quitRequested) break;
        if (StopSignal::received()) {
            status = 128 + StopSignal::received();
            break;
        }
    }
    if (o.stats) printStats(stats, engine, *display);
    std::fflush(stdout);
    // The window goes first, then the engine: it destroys the scene, then saves what
    // components wrote meanwhile with the rest and closes the log file.
    display.reset();
    ownedEngine.reset();
    return status;
}

} // namespace app
