// The real binary through the menus from an empty data directory: consent, splash, main
// menu, truck shop, level map, a level driven by the built-in driver, and back to the shop;
// then a second run that finds the same progress.
#include "support/Binary.hpp"

#include <gtest/gtest.h>

namespace {
using namespace testing_support;

// Consent, the splash timeline and the way to the shop, with free coins and truck 2 bought.
const char* const toTheShop = R"(
frames 2
expect-scene SplashScene
expect-active PrivacyForum
expect-pref isPrivacyAccepted 0
expect-no-log Key is setting...
press OnPrivacyPolicyAceepted
expect-pref isPrivacyAccepted 1
expect-inactive PrivacyForum
expect-active LogoAnimation
wait 4.1
expect-active LoadingScreen
expect-active BGSound
# The interstitial covers the loading screen for its countdown; game time waits meanwhile.
wait 9
expect-scene MainMenuScene
expect-active BGSound
expect-log Requesting RectBanner and showing Banner at MainMenu
press Play
wait 0.5
expect-scene VehicleSelectScene
expect-active BGSound
expect-pref PlayerCar "Truck1"
press GetFreeCoins
expect-pref TOTALCOINS 10000
press Next_Vehicle
expect-active PriceTag2
press BuyThisItem
frames 2
expect-pref TOTALCOINS 9970
expect-pref Truck2Avialable 1
expect-pref PlayerCar "Truck2"
expect-inactive BuyButton
press GoToLevelSelection
wait 0.5
expect-scene LevelSelectScene
expect-pref UnlockedLevel 1
press Goto_Level_X 1
expect-active LoadingSign
wait 8
expect-scene game
expect-pref level 1
)";

// The level, driven to the finish, then Next back to the shop.
const char* const driveAndComeBack = R"(
frames 5
# The menu music has gone; the BGSound now is the level's own music.
expect-active BGSound
drive on
# Level 1 gives 160 s; the driver finishes well within it, then the success dialog waits.
wait 170
)";

// Status 2 from a two-line script is taken to mean that the binary does not know the drive
// command. The probe has its own data directory, so the test's real run still begins with an empty
// one.
bool binaryDrives(const TempDir& dir) {
    const auto r = runScript(dir, "frames 1\ndrive off\n", dir.file("probe-data"));
    return r.status != 2;
}

// The shared script ends as the level scene appears; two frames later some BGSound must be active
// there as well.
TEST(MenuLoop, FirstStartToTheLevelThroughEveryMenu) {
    TempDir dir;
    const auto r = runScript(dir, std::string(toTheShop) + "frames 2\nexpect-active BGSound\n", dir.file("data"));
    EXPECT_EQ(r.status, 0) << r.err;
}

// Both runs share one data directory, and that is all that passes between them. The 9970 coins are
// the 10000 free ones less the 30 paid for truck 2.
TEST(MenuLoop, SecondStartPassesTheConsentAndKeepsCoinsAndTrucks) {
    TempDir dir;
    // An assertion rather than an expectation: if the first run fails there is no saved progress
    // for the second to find.
    ASSERT_EQ(runScript(dir, toTheShop, dir.file("data")).status, 0);
    // No consent is pressed this time. The single wait of 13 stands in for the first run's waits
    // of 4.1 and 9, which lead through the splash to the main menu.
    const auto r = runScript(dir, R"(
frames 2
expect-inactive PrivacyForum
expect-active LogoAnimation
expect-pref isPrivacyAccepted 1
wait 13
expect-scene MainMenuScene
press Play
wait 0.5
expect-scene VehicleSelectScene
expect-pref TOTALCOINS 9970
expect-pref Truck2Avialable 1
expect-active Truck2
expect-inactive Truck1
expect-inactive BuyButton
expect-inactive PriceTag2
)", dir.file("data"));
    EXPECT_EQ(r.status, 0) << r.err;
}

// Two rounds: first Escape opens the box and Escape closes it, then the box opens over the store
// and ExitNo closes it, with the store panel still active underneath. The 30 frames at the end
// give a wrongly requested quit or scene change time to show.
TEST(MenuLoop, BackKeyOpensAndClosesTheExitBoxWithoutQuitting) {
    TempDir dir;
    const auto r = runScript(dir, R"(
frames 1
expect-scene MainMenuScene
expect-inactive Exit_box
key Escape press
frames 1
expect-active Exit_box
expect-inactive MainMenuPanel
key Escape press
frames 1
expect-inactive Exit_box
expect-active MainMenuPanel
press StoreBtn
key Escape press
frames 1
expect-active Exit_box
expect-active Store_Panel
press ExitNo
expect-active MainMenuPanel
expect-active Store_Panel
frames 30
expect-scene MainMenuScene
)", dir.file("data"), {"--start-scene", "MainMenuScene"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(MenuLoop, ShareAndLinksFromTheMenu) {
    TempDir dir;
    // Rate and More have already logged "Opening link", so the mark is needed before the adverts:
    // the expect-no-log after it must look only at what they log. The link checks stop at "id="
    // and leave the rest of the address open.
    const auto r = runScript(dir, R"(
frames 1
press Share
expect-log Share text copied to the clipboard
press Rate
expect-log Opening link https://play.google.com/store/apps/details?id=
press More
expect-log Opening link https://play.google.com/store/apps/dev?id=
mark
press Advertisement1
press InstallBtn
expect-no-log Opening link
)", dir.file("data"), {"--start-scene", "MainMenuScene"});
    EXPECT_EQ(r.status, 0) << r.err;
}

// The longest path: the shop script, the driven level and the return are joined into one run, then
// a second process reads the same data directory. Asking for the driver first turns a build
// without it into a skip instead of a failure.
TEST(MenuLoop, LevelDrivenToTheFinishPaysTheTruckAndNextReturnsToTheShop) {
    TempDir dir;
    if (!binaryDrives(dir)) GTEST_SKIP() << "this build has no built-in driver yet";
    // The finish pays 17 coins: 9970 after buying truck 2 becomes 9987. The sum is checked before
    // Next and again in the shop, so leaving the level must neither lose the reward nor pay it
    // twice.
    const std::string back = R"(
expect-pref TOTALCOINS 9987
press Next
wait 1
expect-scene VehicleSelectScene
# The splash's BGSound went with the level; the shop's own keeper plays the music again.
expect-active MenuMusic
expect-pref TOTALCOINS 9987
expect-pref PlayerCar "Truck2"
expect-active Truck2
expect-inactive BuyButton
)";
    // At this fixed step the wait of 170 comes to about 5100 frames, and it outlasts the level's
    // 160 s.
    const auto r = runScript(dir, std::string(toTheShop) + driveAndComeBack + back, dir.file("data"), {"--fixed-dt", "0.0333333"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A new process, so the values must come from disk. UnlockedLevel was 1 on the level map in
    // the first run; finishing level 1 must have raised and saved it as 2.
    const auto again = runScript(dir, R"(
wait 13
press Play
wait 0.5
expect-scene VehicleSelectScene
expect-pref TOTALCOINS 9987
expect-pref Truck2Avialable 1
expect-pref UnlockedLevel 2
expect-active Truck2
expect-inactive BuyButton
)", dir.file("data"));
    EXPECT_EQ(again.status, 0) << again.err;
}

// The level map's loading sign (over the grid, left of the rectangle ad) keeps its texts on
// the screen at 16:9, 2.17:1 and 4:3, where the grid is narrowest.
TEST(MenuLoop, LevelLoadingSignStaysOnTheScreenAtThreeShapes) {
    // Each shape gets its own empty data directory, so no run inherits preferences from the one
    // before. The sign is checked three frames after the press, while the map is still up and
    // before the level replaces it.
    for (const char* size : {"1280x720", "2340x1080", "1024x768"}) {
        TempDir dir;
        const auto r = runScript(dir, R"(set-pref PlayerCar "Truck1"
frames 2
press Goto_Level_X 1
frames 3
expect-active LoadingSign
expect-unobstructed Text
expect-unobstructed Hint
)", dir.file("data"), {"--start-scene", "LevelSelectScene", "--size", size, "--ads", "fill=1"});
        EXPECT_EQ(r.status, 0) << size << "\n" << r.err;
    }
}

} // namespace
