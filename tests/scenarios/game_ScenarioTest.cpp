// Whole levels played by the real binary, headless: the built-in driver takes every level to
// its finish, and a truck driven straight off the road fails with nothing paid.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

// The status stays -1 when the command could not be started or did not exit normally, so it cannot
// pass for the 0 the tests expect.
struct ScriptRun {
    int status = -1;
    std::string output;
};

ScriptRun runScript(const std::string& name) {
    // The process id keeps test processes running side by side out of each other's data.
    const std::string dir = std::filesystem::temp_directory_path() /
                            ("th-game-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    // The shell splits this line and nothing is quoted, so the temporary, binary and source paths
    // must hold no spaces. 2>&1 puts errors in the output too.
    const std::string cmd = std::string(TH_BINARY) + " --headless --start-scene game --data-dir " + dir +
                            " --script " + TH_SOURCE_DIR + "/tests/scenarios/" + name + ".script --log-file " + dir +
                            "/log.txt 2>&1";
    ScriptRun r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        // Reads to the end before closing; a line longer than the buffer arrives in pieces and is
        // joined again by the append.
        std::array<char, 4096> buf{};
        while (std::fgets(buf.data(), int(buf.size()), p)) r.output += buf.data();
        const int st = ::pclose(p);
        r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    }
    std::filesystem::remove_all(dir);
    return r;
}

class GameLevel : public ::testing::TestWithParam<int> {};

TEST_P(GameLevel, BuiltInDriverFinishesWithRewardAndUnlock) {
    const ScriptRun r = runScript("game_level" + std::to_string(GetParam()));
    EXPECT_EQ(r.status, 0) << r.output;
}

// The range's end is exclusive: levels 1 to 8, each needing its game_level script, such as
// game_level3.script.
INSTANTIATE_TEST_SUITE_P(EveryLevel, GameLevel, ::testing::Range(1, 9));

TEST(GameScenario, StraightOffTheRoadFailsWithoutReward) {
    const ScriptRun r = runScript("game_crash");
    EXPECT_EQ(r.status, 0) << r.output;
}

} // namespace
