// The level's screen layer played through the real binary: no dialog in any frame of a level
// start from the level map, and the back key pausing and resuming a level with its ads.
#include "support/Binary.hpp"

#include <gtest/gtest.h>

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

} // namespace
} // namespace testing_support
