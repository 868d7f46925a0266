// The real binary asked for a window: where no display can show one it says so in one line
// and stops, and where one can, the terminal stays clear of library messages.
#include "support/Binary.hpp"
#include "support/Picture.hpp"
#include "support/XServer.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using namespace testing_support;

const std::string noDisplayLine = "no display found: set DISPLAY, or run with --headless / --offscreen\n";

// The game under `env` with no display session, then these variables; killed after 20 s, so
// a run that went on unseen fails rather than hangs.
RunResult windowedRun(const TempDir& dir, const std::vector<std::string>& vars, std::vector<std::string> args = {}) {
    std::vector<std::string> argv{"timeout", "20", "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
                                  "-u", "SDL_AUDIODRIVER"};
    argv.insert(argv.end(), vars.begin(), vars.end());
    argv.insert(argv.end(), {TH_BINARY, "--data-dir", dir.file("data")});
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

TEST(NoDisplay, WindowedRunWithoutADisplaySaysSoAndStops) {
    TempDir dir;
    const std::vector<std::vector<std::string>> machines{
        {},                                  // over SSH or in a container: nothing set
        {"DISPLAY=:4093"},                   // an X display nobody serves
        {"WAYLAND_DISPLAY=wayland-th-none"}, // a Wayland name without a runtime folder
        {"WAYLAND_DISPLAY=wayland-th-none", "XDG_RUNTIME_DIR=" + dir.path()},
        {"SDL_VIDEODRIVER=offscreen"}, // SDL told to draw where nobody sees
        {"SDL_VIDEODRIVER=dummy"},
    };
    for (const auto& vars : machines) {
        const std::string what = vars.empty() ? "no display variables" : vars.front();
        const auto r = windowedRun(dir, vars);
        EXPECT_EQ(r.status, 1) << what << " (124: it ran on unseen)";
        EXPECT_EQ(r.err, noDisplayLine) << what;
        EXPECT_EQ(r.out, "") << what;
    }
}

TEST(NoDisplay, HeadlessAndOffscreenRunsNeedNoDisplay) {
    TempDir dir;
    EXPECT_EQ(windowedRun(dir, {}, {"--headless", "--max-frames", "3"}).status, 0);
    const auto offscreen = windowedRun(dir, {}, {"--offscreen", "--max-frames", "3"});
    if (offscreen.err.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << offscreen.err;
    EXPECT_EQ(offscreen.status, 0) << offscreen.err;
    EXPECT_EQ(offscreen.err, "") << "no library speaks, sound card or not";
}

// The game on an X server of its own. On a machine full of test runs a new server now and then
// turns its first client away or drops it ("no display found", "X connection to :N broken",
// "XIO: fatal IO error"): that run is repeated on a fresh server, up to three times. Empty
// `skipped` means Xvfb ran.
struct DisplayRun {
    RunResult result;
    std::string skipped;
};

DisplayRun runOnItsOwnDisplay(const TempDir& dir, const std::vector<std::string>& args) {
    DisplayRun run;
    for (int attempt = 0; attempt < 3; ++attempt) {
        XServer x;
        if (x.display().empty()) {
            run.skipped = "Xvfb did not start";
            return run;
        }
        run.result = windowedRun(dir, {"DISPLAY=" + x.display()}, args);
        const std::string& err = run.result.err;
        const bool serverLost = err == noDisplayLine || err.rfind("X connection to ", 0) == 0 || err.rfind("XIO: ", 0) == 0;
        if (!serverLost) break;
        ::sleep(1);
    }
    return run;
}

TEST(NoDisplay, WindowedRunOnADisplayPrintsNothing) {
    TempDir dir;
    const auto run = runOnItsOwnDisplay(dir, {"--max-frames", "30"});
    if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
    const RunResult& r = run.result;
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "") << "nothing from SDL, Mesa or ALSA, whether or not there is a sound card";
    EXPECT_EQ(r.out, "");
}

// --fullscreen fills the desktop from the first frame shown (the window manager is asked for
// fullscreen after it) to the last.
TEST(NoDisplay, AFullscreenStartFillsTheDesktopFromItsFirstFrame) {
    TempDir dir;
    const std::string script = dir.write("shots.txt", "screenshot " + dir.file("first.png") + "\nframes 5\nscreenshot " +
                                                          dir.file("later.png") + "\n");
    const auto run = runOnItsOwnDisplay(dir, {"--fullscreen", "--size", "320x200", "--script", script});
    if (!run.skipped.empty()) GTEST_SKIP() << run.skipped;
    ASSERT_EQ(run.result.status, 0) << run.result.err;
    for (const char* shot : {"first.png", "later.png"}) {
        const Picture p = Picture::load(dir.file(shot));
        EXPECT_EQ(p.width, 800) << shot;
        EXPECT_EQ(p.height, 600) << shot;
    }
}

} // namespace
