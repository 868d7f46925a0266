#include "app/App.hpp"

#include "app/ButtonList.hpp"
#include "app/DevCommands.hpp"
#include "app/FrameTimes.hpp"
#include "app/Script.hpp"
#include "app/SoakCommands.hpp"
#include "platform/Assets.hpp"
#include "platform/Display.hpp"
#include "platform/Engine.hpp"
#include "platform/Files.hpp"
#include "platform/Install.hpp"
#include "platform/Log.hpp"
#include "platform/NullDisplay.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Random.hpp"
#include "platform/SaveNotice.hpp"
#include "platform/Ui.hpp"
#include "platform/vehicle/ControlIcons.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/level/LevelGround.hpp"
#include "scenes/content/ClipSynth.hpp"
#include "scenes/level/AutoDriver.hpp"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace app {
using namespace platform;

namespace {

using Clock = std::chrono::steady_clock;

// Taken while the program's statics are set up, before main(): the start of the process as
// far as the first-frame figure is concerned.
const Clock::time_point processStart = Clock::now();

// SIGTERM, SIGINT and SIGHUP (the terminal closed) end the run like a closed window: the
// loop sees the flag, leaves, and the saved progress is made durable. The handler does
// nothing else.
class StopSignal {
public:
    static void install() {
        received_ = 0;
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, onSignal);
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

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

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
#ifdef __EMSCRIPTEN__
    return double(EM_ASM_DOUBLE(return HEAPU8.length)) / (1024.0 * 1024.0); // the heap only grows
#else
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
#endif
}

// What --stats prints about the frames.
struct Stats {
    FrameTimes frameMs;
    double update = 0, physics = 0, render = 0, gui = 0;
    double firstFrameMs = -1;

    void add(const Engine& engine, Clock::time_point frameStart, bool keepFrameTimes) {
        if (keepFrameTimes) frameMs.add(msSince(frameStart));
        update += engine.lastTimings.updateMs;
        physics += engine.lastTimings.physicsMs;
        render += engine.lastTimings.renderMs;
        if (firstFrameMs < 0) firstFrameMs = msSince(processStart);
        gui += engine.lastTimings.guiMs;
    }
};

void printStats(const Stats& s, const Engine& engine, const Display& display) {
    const auto& f = s.frameMs;
    const double n = f.count() == 0 ? 1.0 : double(f.count());
    std::printf("frames: %zu\n", f.count());
    // The loading card, when the display shows one, is the first picture; the first frame
    // is the first one the game drew.
    const auto card = display.cardShown();
    std::printf("first swap ms: %.2f\n", card ? std::chrono::duration<double, std::milli>(*card - processStart).count()
                                               : s.firstFrameMs);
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

// Empty when the script was read; else why not. Only a regular file is read, and no more
// of it than any script needs.
std::string readScript(const std::string& path, std::string& text) {
    constexpr std::size_t maxScriptBytes = 64 * 1024 * 1024;
    std::string why;
    switch (readRegularFile(path, maxScriptBytes, text, why)) {
    case ReadStatus::Ok: return {};
    case ReadStatus::Missing: return "there is no such file";
    case ReadStatus::Unreadable: return why;
    case ReadStatus::TooLarge: return "it holds " + why;
    }
    return why;
}

// What a run builds. It goes in reverse: the display first, then the engine, which
// destroys the scene, saves what components wrote meanwhile with the rest and closes the
// log file (finish() does the first two early, to report how the save went).
struct Session {
    std::unique_ptr<Engine> engine;
    std::unique_ptr<Display> display;
    std::string scriptText;
    std::vector<ScriptLine> script;
    std::string dataDir;
    bool headless = false;
    double fixedDt = 0; // 0: frames take the time that passed
    ~Session() {
        game::content::ClipSynth::finishPreparing();
        display.reset();
        engine.reset();
    }
};

// The exit status of a start-up that failed; none while all goes well.
using Failure = std::optional<int>;

Failure refuse(int status, const std::string& why) {
    std::fprintf(stderr, "timber-haul: %s\n", why.c_str());
    return status;
}

Failure openLogAndScript(const Options& o, Session& s) {
    Debug::setEcho(o.verbose);
    if (!o.logFile.empty() && !Debug::openFile(o.logFile)) return refuse(2, "cannot write the log file " + o.logFile);
    if (o.script.empty()) return {};
    if (const std::string why = readScript(o.script, s.scriptText); !why.empty())
        return refuse(2, "cannot read the script " + o.script + ": " + why);
    return {};
}

// The data directory, taken for this copy of the game before any window opens.
Failure useDataDir(const Options& o, Session& s) {
    s.dataDir = o.dataDir.empty() ? prefPath() : o.dataDir;
    if (!s.dataDir.empty() && !ensureDir(s.dataDir)) return refuse(2, "cannot use the data directory " + s.dataDir);
    if (auto refused = PrefStore::open(s.dataDir)) return refuse(1, *refused);
    return {};
}

void installSystems(Engine& engine) {
    engine.setBuildList(game::buildList());
    engine.addSystem(std::make_unique<UiSystem>());
    registerAndroidStandIns();
    installPhysics(engine);
}

DisplayOptions displayOptions(const Options& o, const std::string& dataDir) {
    DisplayOptions d;
    d.offscreen = o.offscreen;
    d.width = o.width;
    d.height = o.height;
    d.fullscreen = o.fullscreen;
    d.vsync = o.fixedDt <= 0;
    d.dataDir = dataDir;
    d.card = game::loadingCard();
    return d;
}

// The window or offscreen surface; headless runs get the null display. A window that cannot
// open ends the run: the game never goes on unseen.
Failure openDisplay(const Options& o, Session& s) {
    s.headless = o.headless;
    if (!s.headless) {
        std::string error;
        s.display = createDisplay(*s.engine, displayOptions(o, s.dataDir), error);
        if (!s.display && o.offscreen) return refuse(1, "cannot render offscreen: " + error);
        if (!s.display && error == noDisplayFound) {
            std::fprintf(stderr, "%s\n", noDisplayFound);
            return 1;
        }
        if (!s.display) return refuse(1, "cannot open the window: " + error);
    }
    if (s.headless) s.display = std::make_unique<NullDisplay>(*s.engine, o.width, o.height);
    s.fixedDt = o.fixedDt > 0 ? o.fixedDt : (s.headless ? 1.0 / 60.0 : 0.0);
    return {};
}

Failure installAudioAndAds(const Options& o, Session& s) {
    installAudio(*s.engine, s.headless);
    game::content::ClipSynth::registerMakers();
    std::string error;
    if (!installAds(*s.engine, o.ads, s.headless, error)) return refuse(2, "--ads: " + error);
    s.engine->addSystem(std::make_unique<SaveNotice>(*s.engine)); // the last overlay: above the ads
    return {};
}

// The systems have registered their script commands by now; the shell's own join them
// before the script is read.
Failure parseScriptText(const Options& o, Session& s) {
    registerDevCommands();
    registerSoakCommands(*s.display, s.fixedDt == 0);
    game::AutoDriver::registerScriptCommand();
    if (auto err = parseScript(s.scriptText, s.script)) return refuse(2, o.script + ":" + *err);
    return {};
}

Failure loadFirstScene(const Options& o, Engine& engine) {
    int first = game::scenes::splash;
    if (!o.startScene.empty()) {
        first = engine.sceneIndexOf(o.startScene);
        if (first < 0) return refuse(2, "--start-scene: no scene named '" + o.startScene + "'");
        game::createAdsManagerObject(engine);
    }
    engine.loadSceneImmediately(first);
    return {};
}

Failure setUp(const Options& o, Session& s) {
    if (assetDir().empty()) return refuse(1, assetDirMissing());
    StopSignal::install();
    // The engine comes first: the log, the store and the other services are its own.
    s.engine = std::make_unique<Engine>();
    if (auto failed = openLogAndScript(o, s)) return failed;
    Random::seed(o.seed);
    if (auto failed = useDataDir(o, s)) return failed;
    // Straight into the gameplay scene, as from the level map: the chosen level's land, the
    // driving controls' pictures and the first scene's sounds are made on workers while the
    // window opens; the trucks' crash and the crossings' horn, which the level's build asks
    // for, on a second sound worker, beside the music.
    if (o.startScene == "game") {
        game::prepareLevel(PrefStore::readInt("level"));
        controlIcons::paintAhead();
        game::content::ClipSynth::prepare({"click", "game_music", "engine"});
        game::content::ClipSynth::prepare({"crash", "horn"});
    } else {
        game::content::ClipSynth::prepare({"click", "menu_music", "engine"});
    }
    installSystems(*s.engine);
    if (auto failed = openDisplay(o, s)) return failed;
    if (auto failed = installAudioAndAds(o, s)) return failed;
    if (auto failed = parseScriptText(o, s)) return failed;
    return loadFirstScene(o, *s.engine);
}

// The script's turn before a frame: the exit status once it has ended or failed.
std::optional<int> scriptTurn(ScriptRunner& runner, Session& s, double dt) {
    switch (runner.beforeFrame(*s.engine, *s.display, dt)) {
    case ScriptRunner::Status::Running: return std::nullopt;
    case ScriptRunner::Status::Finished: return 0;
    case ScriptRunner::Status::Failed: break;
    }
    std::fprintf(stderr, "timber-haul: %s\n", runner.failure().c_str());
    return 1;
}

// The frames of a run, one a call, until the window closes, the script ends, the game quits,
// a stop signal comes or --max-frames have run. The desktop calls it in a loop, the browser
// once an animation frame.
class FrameLoop {
public:
    FrameLoop(const Options& o, Session& s)
        : o_(o), s_(s), runner_(std::move(s.script), o.script), scripted_(!o.script.empty()), last_(Clock::now()) {}

    // One frame; the exit status once the run is over.
    std::optional<int> frame() {
        if (o_.maxFrames >= 0 && frames_ >= o_.maxFrames) return 0;
        ++frames_;
        Engine& engine = *s_.engine;
        const auto frameStart = Clock::now();
        double dt = s_.fixedDt > 0 ? s_.fixedDt : seconds(frameStart - last_);
        last_ = frameStart;
        if (!s_.display->pumpEvents(engine)) return 0;
        if (s_.display->suspended()) dt = 0;
        if (scripted_)
            if (auto ended = scriptTurn(runner_, s_, dt)) return ended;
        engine.frame(dt);
        stats.add(engine, frameStart, o_.stats);
        if (engine.quitRequested) return 0;
        if (StopSignal::received()) return 128 + StopSignal::received();
        return std::nullopt;
    }

    Stats stats;

private:
    const Options& o_;
    Session& s_;
    ScriptRunner runner_;
    bool scripted_;
    Clock::time_point last_;
    std::int64_t frames_ = 0;
};

void report(const Options& o, const Session& s, const Stats& stats) {
    if (o.stats) printStats(stats, *s.engine, *s.display);
    if (o.listButtons) std::fputs(buttonList(*s.engine).c_str(), stdout);
    std::fflush(stdout);
}

// The window goes, then the engine ends the scene and saves what is left. A run whose
// progress or log did not reach the disk does not end as a success, nor as a plain stop by
// a signal: 1, with one line each (a run that failed already keeps its status).
int finish(const Options& o, Session& s, int status) {
    s.display.reset();
    const bool saved = s.engine->shutDown();
    const bool failedAlready = status == 1 || status == 2;
    if (!saved) {
        std::fprintf(stderr, "timber-haul: the progress could not be saved: %s\n", PrefStore::saveError().c_str());
        if (!failedAlready) status = 1;
    }
    if (!Debug::fileError().empty()) {
        std::fprintf(stderr, "timber-haul: the log file %s could not be written: %s\n", o.logFile.c_str(),
                     Debug::fileError().c_str());
        if (!failedAlready) status = 1;
    }
    return status;
}

#ifdef __EMSCRIPTEN__
// In the browser the page runs the frames (one each animation frame, never a blocking
// wait), so the run outlives run(): it ends from inside its last frame, with the report,
// the last save and the exit status handed to the page.
struct BrowserRun {
    Options options;
    Session session;
    std::unique_ptr<FrameLoop> frames;
    bool shown = false;
};

void browserEnded(int status) { EM_ASM({ Module.thExit($0); }, status); }

void browserFrame(void* arg) {
    auto* run = static_cast<BrowserRun*>(arg);
    const auto status = run->frames->frame();
    if (!run->shown) { // the page's loading panel goes once there is a picture
        run->shown = true;
        EM_ASM(Module.thFirstFrameMs = performance.now(); Module.thFirstFrame && Module.thFirstFrame());
    }
    if (!status) return;
    emscripten_cancel_main_loop();
    report(run->options, run->session, run->frames->stats);
    const int code = finish(run->options, run->session, *status);
    delete run;
    browserEnded(code);
}
#endif

} // namespace

int run(const Options& o) {
#ifdef __EMSCRIPTEN__
    auto* web = new BrowserRun{o, {}, nullptr, false};
    if (auto failed = setUp(web->options, web->session)) {
        delete web;
        browserEnded(*failed);
        return *failed;
    }
    web->frames = std::make_unique<FrameLoop>(web->options, web->session);
    emscripten_set_main_loop_arg(browserFrame, web, 0, false);
    return 0;
#else
    Session session;
    if (auto failed = setUp(o, session)) return *failed;
    FrameLoop frames(o, session);
    std::optional<int> status;
    do status = frames.frame();
    while (!status);
    report(o, session, frames.stats);
    return finish(o, session, *status);
#endif
}

} // namespace app
