// The real binary: command line, exit statuses of scripts, and saved progress that
// outlives the process however it ends.
#include "support/Binary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

namespace {
using namespace testing_support;

TEST(App, HeadlessRunStopsAfterMaxFrames) {
    TempDir dir;
    const auto r = runGame({"--headless", "--max-frames", "10", "--data-dir", dir.path(), "--stats"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The line break is part of the search, so a count such as 100 would not pass for 10.
    EXPECT_NE(r.out.find("frames: 10\n"), std::string::npos) << r.out;
}

TEST(App, HelpListsEveryOption) {
    const auto r = runGame({"--help"});
    EXPECT_EQ(r.status, 0);
    // Options that take a value are listed with its placeholder, so the help text must name the
    // argument as well as the option.
    for (const char* option : {"--help", "--version", "--data-dir DIR", "--headless", "--offscreen", "--size WxH",
                               "--fullscreen", "--fixed-dt SECONDS", "--max-frames N", "--script FILE",
                               "--log-file FILE", "--stats", "--ads SETTINGS", "--seed N", "--start-scene NAME",
                               "--list-buttons"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
    EXPECT_NE(runGame({"--version"}).out.find("timber-haul "), std::string::npos);
}

TEST(App, BadCommandLinesExitWithTwoAndOneLine) {
    TempDir dir;
    ::mkfifo(dir.file("fifo.txt").c_str(), 0644);
    // The first element names its type so that the list's element type can be deduced; the other
    // braces then convert to it. Among the script paths, a FIFO without a writer would block a
    // plain open and /dev/zero never ends, so the game must refuse both by kind before it reads.
    for (std::vector<std::string> args : {
             std::vector<std::string>{"--bogus"},
             {"--max-frames", "ten"},
             {"--max-frames", "-1"},
             {"--fixed-dt", "0"},
             {"--fixed-dt"},
             {"--size", "12x"},
             {"--seed", "-3"},
             {"--headless", "--offscreen"},
             {"stray"},
             {"--headless", "--script", dir.file("missing.txt")},
             {"--headless", "--script", dir.path()}, // a directory, a FIFO, a device: not scripts
             {"--headless", "--script", dir.file("fifo.txt")},
             {"--headless", "--script", "/dev/zero"},
             {"--headless", "--start-scene", "Nowhere", "--data-dir", dir.path()},
         }) {
        const auto r = runGame(args);
        EXPECT_EQ(r.status, 2) << args[0];
        // Exactly one line break means one line of explanation, with no usage text or second
        // message after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// One script run from start to finish. The name becomes the suffix of the test's name, so it must
// be unique and made of letters and digits.
struct ScriptCase {
    const char* name;
    const char* script;
    int status;
    const char* stderrHas; // for failures: the line and what was seen
};

class ScriptStatusTest : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptStatusTest, ExitsWithTheStatusOfTheScript) {
    const ScriptCase& c = GetParam();
    TempDir dir;
    const auto r = runScript(dir, c.script, dir.file("data"));
    // The status is 0 when the script runs through, 1 when a step fails as it runs, and 2 when the
    // script itself is malformed.
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptStatusTest,
    ::testing::Values(
        ScriptCase{"EmptyStoreHasNoSound", "# first start\nexpect-pref sound absent\n", 0, ""},
        ScriptCase{"Empty", "", 0, ""},
        ScriptCase{"FramesAndWaits", "frames 3\nwait 0.5\nkey Space press\ntilt 0 -1 0\nexpect-scene SplashScene\n",
                   0, ""},
        ScriptCase{"QuitEndsEarly", "quit\nexpect-scene Nowhere\n", 0, ""},
        ScriptCase{"WrittenValue", "set-pref level 3\nexpect-pref level 3\nset-pref PlayerCar \"Truck 2\"\n"
                                   "expect-pref PlayerCar \"Truck 2\"\n",
                   0, ""},
        ScriptCase{"WrongScene", "frames 1\n\nexpect-scene MainMenuScene\n", 1,
                   "script.txt:3: expect-scene MainMenuScene: the active scene is SplashScene"},
        ScriptCase{"NumberWrittenWithLeadingZeros", "set-pref level 7\nexpect-pref level 007\n", 0, ""},
        ScriptCase{"WrongPref", "set-pref level 3\nexpect-pref level \"3\"\n", 1,
                   "script.txt:2: expect-pref level \"3\": the store holds 3"},
        ScriptCase{"AbsentPref", "expect-pref sound 1\n", 1, "script.txt:1: expect-pref sound 1: the store holds absent"},
        ScriptCase{"NoSuchObject", "expect-active NoSuchThing\n", 1, "there is no object of that name"},
        ScriptCase{"NoSuchButton", "press Play\n", 1, "script.txt:1: press Play: no visible button"},
        ScriptCase{"HeadlessScreenshot", "screenshot shot.png\n", 1,
                   "script.txt:1: screenshot shot.png: screenshots need --offscreen or a window"},
        ScriptCase{"MissingLog", "expect-log Nothing like this\n", 1, "script.txt:1: expect-log"},
        ScriptCase{"UnknownCommand", "frames 1\njump high\n", 2, "script.txt:2: unknown command 'jump'"},
        ScriptCase{"BadNumber", "wait soon\n", 2, "script.txt:1: wait needs a number"},
        ScriptCase{"TooManyArgs", "frames 1 2\n", 2, "script.txt:1: frames takes 1"},
        ScriptCase{"BadKey", "key Tab press\n", 2, "script.txt:1: key: unknown key name 'Tab'"},
        ScriptCase{"BadPrefValue", "expect-pref level three\n", 2, "script.txt:1: expect-pref: value must be"},
        ScriptCase{"BadSetPref", "set-pref level 3.5\n", 2, "script.txt:1: set-pref: value must be"},
        ScriptCase{"OutOfRangeInt", "press Level 99999999999\n", 2, "script.txt:1: press:"},
        ScriptCase{"OutOfRangeFloat", "tap 1e39 5\n", 2, "script.txt:1: tap needs"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(App, ScriptFailureStopsBeforeLaterLines) {
    TempDir dir;
    const auto r = runScript(dir, "expect-pref sound 1\nset-pref sound 1\n", dir.file("data"));
    EXPECT_EQ(r.status, 1);
    // Writes are saved when a run ends, even without a flush. Had the second line run, the file
    // would be there.
    EXPECT_FALSE(exists(dir.file("data/prefs.json"))) << "nothing after the failed line ran";
}

// Unflushed writes become durable however the run ends normally.
struct Ending {
    const char* name;
    const char* script;
    // Arguments added to the command line, for an ending that the script cannot bring about by
    // itself.
    std::vector<std::string> extra;
};

class DurabilityTest : public ::testing::TestWithParam<Ending> {};

TEST_P(DurabilityTest, UnflushedWritesSurviveARestart) {
    TempDir dir;
    const std::string data = dir.file("data");
    const auto first = runScript(dir, GetParam().script, data, GetParam().extra);
    EXPECT_EQ(first.status, 0) << first.err;
    // A second process reads the values back, so they must have come from the disk. One is a
    // number and one a string, which checks that both kinds keep their type.
    const auto second = runScript(dir, "expect-pref TOTALCOINS 120\nexpect-pref PlayerCar \"Truck3\"\n", data);
    EXPECT_EQ(second.status, 0) << second.err;
}

// None of the scripts flushes, so the save must come from the way the run ends. In MaxFrames the
// script asks for 100 frames and the limit of 5 cuts it off.
INSTANTIATE_TEST_SUITE_P(
    Endings, DurabilityTest,
    ::testing::Values(Ending{"EndOfScript", "set-pref TOTALCOINS 120\nset-pref PlayerCar \"Truck3\"\n", {}},
                      Ending{"Quit", "set-pref TOTALCOINS 120\nset-pref PlayerCar \"Truck3\"\nquit\nframes 5\n", {}},
                      Ending{"MaxFrames", "set-pref TOTALCOINS 120\nset-pref PlayerCar \"Truck3\"\nframes 100\n",
                             {"--max-frames", "5"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameter is the signal's number.
class SignalTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalTest, TerminationSignalEndsTheRunAndKeepsTheWrites) {
    const int sig = GetParam();
    TempDir dir;
    const std::string data = dir.file("data");
    // The flush puts the file on disk, which tells the test that the run has got that far. The
    // value of late is set after it, so it reaches the disk only if the handling of the signal
    // saves. The frame count is far too large to finish before the signal.
    const std::string script = dir.write("long.txt", "set-pref TOTALCOINS 120\nset-pref PlayerCar \"Truck3\"\n"
                                                     "set-pref started 1\nflush-prefs\nset-pref late 7\nframes 100000000\n");
    const int pid = spawnGame({"--headless", "--script", script, "--data-dir", data, "--fixed-dt", "0.02"},
                              dir.file("out"), dir.file("err"));
    // Wait for the run to reach its long wait (the flushed file appears), then stop it.
    for (int i = 0; i < 500 && !exists(data + "/prefs.json"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The file appears at flush-prefs, before late is set. This short wait gives the run time to
    // get through that line and into its long wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pid, sig);
    // This is the shell's convention for a process ended by a signal: SIGTERM is 15, so the status
    // is 143.
    EXPECT_EQ(waitGame(pid), 128 + sig) << readText(dir.file("err"));
    // Finding late proves that the save was made on the way out, as the earlier flush did not
    // contain it.
    const auto next = runScript(dir, "expect-pref late 7\nexpect-pref TOTALCOINS 120\n", data);
    EXPECT_EQ(next.status, 0) << next.err;
}

// sigabbrev_np gives the name without its prefix, so the tests end in TERM, INT and HUP.
INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(App, ASecondCopyOnTheSameDataDirectoryExitsWithOneLine) {
    TempDir dir;
    const std::string data = dir.file("data");
    const std::string script = dir.write("long.txt", "set-pref TOTALCOINS 120\nflush-prefs\nframes 100000000\n");
    const int first = spawnGame({"--headless", "--script", script, "--data-dir", data}, dir.file("out"), dir.file("err"));
    // The flushed file shows that the first copy is running and using the directory. Without this
    // wait the second copy could get there first. The wait gives up after 500 steps of 10 ms,
    // about five seconds.
    for (int i = 0; i < 500 && !exists(data + "/prefs.json"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto second = runScript(dir, "set-pref TOTALCOINS 5\n", data);
    EXPECT_EQ(second.status, 1);
    // The whole error output is compared, so any further line fails the test too.
    EXPECT_EQ(second.err, "timber-haul: another copy of the game is using the data directory " + data + "\n");
    ::kill(first, SIGTERM);
    EXPECT_EQ(waitGame(first), 128 + SIGTERM) << readText(dir.file("err"));
    // The second copy's script would have stored 5. Finding 120 shows that it stopped before it
    // ran a line, and that the first copy's exit freed the directory for this third run.
    const auto after = runScript(dir, "expect-pref TOTALCOINS 120\n", data);
    EXPECT_EQ(after.status, 0) << after.err;
}

// A save that is there but cannot be read is not taken for damage: the game stops with one
// line naming the file and why, and leaves the file as it was.
TEST(App, ASaveThatCannotBeReadStopsTheStartAndIsLeftAlone) {
    TempDir dir;
    const std::string data = dir.file("data"), prefs = data + "/prefs.json";
    const std::string saved = R"({"TOTALCOINS":777,"isPrivacyAccepted":1})";
    dir.write("data/prefs.json", saved);
    ::chmod(prefs.c_str(), 0);
    // If the game did start, this script would overwrite the save, and the comparison with the
    // saved text would show it.
    const std::string script = dir.write("s.txt", "set-pref TOTALCOINS 5\nflush-prefs\n");
    // Root reads through any mode: take away the capabilities that let it.
    const auto r = runProgram({"setpriv", "--bounding-set=-dac_override,-dac_read_search", TH_BINARY, "--headless",
                               "--script", script, "--data-dir", data});
    // 127 is the usual status for a command that could not be found, so a system without setpriv
    // skips the rest.
    if (r.status == 127) GTEST_SKIP() << "no setpriv here";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "timber-haul: saved progress " + prefs + " cannot be read: Permission denied\n");
    ::chmod(prefs.c_str(), 0644);
    EXPECT_EQ(readText(prefs), saved);
    // The save must be the directory's only entry: no copy set aside as for a damaged file, and no
    // temporary file left over.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(data), {}), 1) << "nothing set aside or added";

    ::unlink(prefs.c_str());
    ::mkfifo(prefs.c_str(), 0644);
    // Opening a FIFO for reading normally blocks until someone writes to it. That this run returns
    // at all shows that the kind of file is dealt with first.
    const auto fifo = runScript(dir, "set-pref TOTALCOINS 5\n", data);
    EXPECT_EQ(fifo.status, 1) << "no wait for a writer";
    EXPECT_EQ(fifo.err, "timber-haul: saved progress " + prefs + " cannot be read: a FIFO, not a regular file\n");
}

// Progress that does not reach the disk is no success: the end of a script and a stop by
// SIGTERM both exit 1, with one line saying why.
TEST(App, ALastSaveThatFailsEndsTheRunWithOneAndOneLine) {
    TempDir dir;
    const std::string data = dir.file("data");
    // The directory is made here, while its parent can still be written to, and then loses its
    // write permission. The game finds its data directory but can create nothing in it.
    std::filesystem::create_directory(data);
    ::chmod(data.c_str(), 0555);
    // Root writes through any mode: take away the capabilities that let it.
    const std::vector<std::string> game{"setpriv", "--bounding-set=-dac_override,-dac_read_search", TH_BINARY, "--headless",
                                        "--data-dir", data, "--log-file", dir.file("log.txt"), "--script"};
    // The save is written to a temporary file beside prefs.json, so the step that fails is
    // creating that file. The star stands in the message as it is and is not a pattern here.
    const std::string expected = "timber-haul: the progress could not be saved: could not create a temporary file " + data +
                                 "/prefs.json.tmp.*: Permission denied\n";
    // The argument list ends with --script, so the path of the written script must come right
    // after it. Both runs use the same s.txt, which is safe to rewrite because the first has ended
    // by then.
    auto with = [&](const std::string& script) {
        auto args = game;
        args.push_back(dir.write("s.txt", script));
        return args;
    };
    const auto ended = runProgram(with("set-pref TOTALCOINS 5\nframes 2\n"));
    if (ended.status == 127) GTEST_SKIP() << "no setpriv here";
    EXPECT_EQ(ended.status, 1);
    EXPECT_EQ(ended.err, expected);

    // The wait below takes a log with text in it as the sign that the second run is going, so the
    // log of the first must be gone.
    std::filesystem::remove(dir.file("log.txt"));
    // log-pref comes after set-pref so that the log gets a line once there is a value to save.
    const int pid = spawnProgram(with("set-pref TOTALCOINS 5\nlog-pref TOTALCOINS\nframes 100000000\n"), dir.file("out"),
                                 dir.file("err"));
    for (int i = 0; i < 1000 && readText(dir.file("log.txt")).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGTERM);
    // The failed save outweighs the signal: the status is 1, not the 143 that a SIGTERM gives when
    // the progress is kept.
    EXPECT_EQ(waitGame(pid), 1);
    EXPECT_EQ(readText(dir.file("err")), expected);
    ::chmod(data.c_str(), 0755);
}

TEST(App, ALogFileThatCannotBeWrittenIsReported) {
    TempDir dir;
    // /dev/full can be opened, but writes to it fail for lack of space. The error therefore
    // appears only when the log is written, not when it is opened.
    const auto r = runGame({"--headless", "--start-scene", "game", "--max-frames", "30", "--data-dir", dir.path(),
                            "--log-file", "/dev/full"});
    EXPECT_EQ(r.status, 1);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // output begins with the text.
    EXPECT_EQ(r.err.rfind("timber-haul: the log file /dev/full could not be written: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(App, StatsNameEveryFigure) {
    TempDir dir;
    const auto r = runGame({"--headless", "--max-frames", "30", "--data-dir", dir.path(), "--stats"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The timings differ from run to run, so only their labels are looked for. The frame count is
    // the one figure known beforehand and is checked with its value.
    for (const char* name : {"frames: 30", "first swap ms: ", "first frame ms: ", "frame ms mean: ", "frame ms p50: ", "frame ms p95: ",
                             "frame ms p99: ", "update ms per frame: ", "physics ms per frame: ",
                             "render ms per frame: ", "gui ms per frame: ", "scene load SplashScene ms: ", "peak rss mb: "})
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
}

TEST(App, LogFileHoldsEveryLineWithItsLevel) {
    TempDir dir;
    // This save can be read but is not valid JSON. The game logs an error and carries on with
    // status 0, while a save that cannot be opened stops the start with 1.
    dir.write("data/prefs.json", "not json");
    const auto r = runGame({"--headless", "--max-frames", "2", "--data-dir", dir.file("data"), "--log-file",
                            dir.file("log.txt")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = readText(dir.file("log.txt"));
    EXPECT_NE(log.find("error: Saved progress "), std::string::npos) << log;
    EXPECT_NE(log.find("is damaged"), std::string::npos);
}

} // namespace
