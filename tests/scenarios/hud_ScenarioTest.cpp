// The level's screen layer played through the real binary: no dialog in any frame of a level
// start from the level map, and the back key pausing and resuming a level with its ads.
#include "support/Binary.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace testing_support {
namespace {

const char* const panels[] = {"FailedDialog", "SuccessDialog", "PausedDialog", "LoadingDialog"};

TEST(HudScenario, NoDialogInAnyFrameOfALevelStartFromTheMap) {
    std::string script = "set-pref PlayerCar \"Truck1\"\nframes 2\npress Goto_Level_X 1\n";
    for (int i = 0; i < 200; ++i) { // 10 s: the interstitial, the load at 3 s, the level's first seconds
        script += "frames 1\n";
        for (const char* p : panels) script += std::string("expect-inactive ") + p + "\n";
    }
    script += "expect-scene game\nexpect-active TimeBarTxt\n";
    for (const char* ads : {"fill=1", "fill=0"}) {
        TempDir dir;
        const RunResult r = runScript(dir, script, dir.file("data"),
                                      {"--start-scene", "LevelSelectScene", "--fixed-dt", "0.05", "--ads", ads});
        EXPECT_EQ(r.status, 0) << ads << "\n" << r.err;
    }
}

// Escape pauses as the pause button does (busy panel, interstitial after 1.4 s, the dialog
// after 1.5 s), does nothing while the pause is pending or the ad covers the screen, and
// resumes from the pause dialog.
TEST(HudScenario, BackKeyPausesAndResumesALevel) {
    const std::string script = R"(set-pref level 1
set-pref PlayerCar "Truck1"
wait 1
mark
key Escape press
expect-active LoadingDialog
expect-inactive PausedDialog
wait 0.5
key Escape press
wait 1
expect-log Showing interstitial ad.
key Escape press
wait 4
expect-active PausedDialog
expect-inactive LoadingDialog
expect-no-log Loading RectBanner and Interstitial here at GamePlay...
key Escape press
frames 1
expect-inactive PausedDialog
expect-log Loading RectBanner and Interstitial here at GamePlay...
wait 2
expect-inactive PausedDialog
expect-inactive LoadingDialog
expect-scene game
)";
    TempDir dir;
    const RunResult r = runScript(dir, script, dir.file("data"), {"--start-scene", "game", "--ads", "fill=1"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// With every ad filling, the level's HUD texts and pause button are clear of the top banner
// carried over from the level map, at the start of the level and while driving, on a 16:9,
// a 2.17:1 and a 4:3 screen. A tap on the banner at the end shows that it was there.
TEST(HudScenario, HudIsUnobstructedWithAdsShowingAtThreeScreenShapes) {
    const std::string checks = "expect-unobstructed TimeBarTxt\nexpect-unobstructed ChancesBarTxt\n"
                               "expect-unobstructed PauseButton\nexpect-unobstructed ControlModeButton\n"
                               "expect-unobstructed SpeedTxt\nexpect-unobstructed Progress\n";
    for (const char* size : {"1280x720", "2340x1080", "1024x768"}) {
        const int width = std::atoi(size);
        const std::string script = "set-pref PlayerCar \"Truck1\"\nframes 2\npress Goto_Level_X 1\n"
                                   "wait 6.2\nexpect-scene game\n" + checks +
                                   "drive on\nwait 25\nexpect-inactive FailedDialog\n" + checks + "mark\ntap " +
                                   std::to_string(width / 2) + " 20\nframes 2\nexpect-log Banner view was clicked.\n";
        TempDir dir;
        const RunResult r = runScript(dir, script, dir.file("data"),
                                      {"--start-scene", "LevelSelectScene", "--size", size, "--fixed-dt", "0.05", "--ads",
                                       "fill=1"});
        EXPECT_EQ(r.status, 0) << size << "\n" << r.err;
    }
}

} // namespace
} // namespace testing_support
