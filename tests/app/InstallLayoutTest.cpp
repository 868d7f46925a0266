// The binary finds its data from where it lies, not from where it was built: installed under
// a prefix it reads share/timber-haul, and moved away from its data it says where it looked.
#include "support/Binary.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
namespace fs = std::filesystem;
using namespace testing_support;

// A copy of the game's binary at dir/bin/timber-haul.
std::string copyOfTheGame(const TempDir& dir) {
    fs::create_directories(dir.file("bin"));
    const std::string game = dir.file("bin/timber-haul");
    fs::copy_file(TH_BINARY, game);
    return game;
}

TEST(InstallLayout, InstalledGameBuildsItsLevelsFromThePrefix) {
    TempDir dir;
    const std::string game = copyOfTheGame(dir);
    fs::create_directories(dir.file("share/timber-haul"));
    fs::copy(fs::path(TH_BINARY).parent_path() / "assets", dir.file("share/timber-haul"), fs::copy_options::recursive);
    const auto r = runProgram({game, "--headless", "--start-scene", "game", "--data-dir", dir.file("data"), "--script",
                               std::string(TH_SOURCE_DIR) + "/tests/package/installed-level.script"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(InstallLayout, GameWithoutItsDataSaysWhereItLookedAndStops) {
    TempDir dir;
    const std::string game = copyOfTheGame(dir);
    const auto r = runProgram({game, "--headless", "--max-frames", "1", "--data-dir", dir.file("data")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "timber-haul: cannot find the game's data: neither " + dir.file("bin/assets") + " nor " +
                         dir.file("share/timber-haul") + " is there; reinstall the game, or build it again\n");
    EXPECT_FALSE(exists(dir.file("data"))) << "nothing is touched before the check";
}

} // namespace
