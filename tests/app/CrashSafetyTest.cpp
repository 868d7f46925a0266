// Killing the game while it saves never costs the player a readable store: the real binary
// writes and flushes changing values and is killed with SIGKILL at random moments; every
// next start reads all the old values or all the new ones, and no damaged file. A finished
// level is also killed at each step of its saves in turn (strace), and its reward and the
// level it opens are always found together, or neither.
//
// TH_CRASH_KILLS sets the number of random kills (default 30; soak runs use 200 or more) and
// TH_CRASH_SEED repeats a run's random moments.
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "support/Binary.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <thread>

namespace {
using namespace platform;
using namespace testing_support;

constexpr int keys = 8;          // integer keys, all written with the same value per save
constexpr int savesPerRun = 600; // more than a run lives to do (a save takes about a millisecond)
const std::string padding(600, 'x'); // makes every save a few writes long

int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::string textFor(int value) { return "v" + std::to_string(value) + padding; }

// Save i of a run sets every key to base + i, then flushes.
std::string writerScript(int base, int expected) {
    std::ostringstream s;
    if (expected >= 0) // what this start must read (checked by the binary itself)
        for (int k = 0; k < keys; ++k) s << "expect-pref k" << k << " " << expected << "\n";
    for (int i = 0; i < savesPerRun; ++i) {
        for (int k = 0; k < keys; ++k) s << "set-pref k" << k << " " << base + i << "\n";
        s << "set-pref text \"" << textFor(base + i) << "\"\nflush-prefs\n";
    }
    s << "frames 100000000\n";
    return s.str();
}

// Reads the store as a start of the game does; -1 when it is empty. Fails the test when it
// is damaged or inconsistent.
ino_t inodeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Most kills land while the run saves (after its first save replaced the file); the others
// at any moment of the start-up.
void waitForAMomentToKill(std::mt19937& rng, const std::string& prefs, ino_t before) {
    if (std::uniform_int_distribution<int>(0, 4)(rng) == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 20000)(rng)));
        return;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (inodeOf(prefs) == before && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 40000)(rng)));
}

int readConsistentValue(const std::string& data) {
    Engine engine; // the store and log of one start of the game
    const std::size_t mark = Debug::nextIndex();
    PrefStore::open(data);
    for (auto& l : Debug::lines())
        EXPECT_FALSE(l.index >= mark && l.level == LogLevel::Error) << l.text;
    int value = -1;
    if (PrefStore::contains("k0")) {
        value = PrefStore::readInt("k0");
        for (int k = 1; k < keys; ++k) EXPECT_EQ(PrefStore::readInt("k" + std::to_string(k)), value) << "key k" << k;
        EXPECT_EQ(PrefStore::readString("text"), textFor(value));
    } else {
        EXPECT_TRUE(PrefStore::values().empty()) << "a store without k0 must be the empty first start";
    }
    PrefStore::open(""); // only read: nothing goes back to the file as the engine ends
    return value;
}

TEST(CrashSafety, KilledWhileSavingTheNextStartReadsAllOldOrAllNewValues) {
    const int kills = envInt("TH_CRASH_KILLS", 30);
    const unsigned seed = unsigned(envInt("TH_CRASH_SEED", int(std::random_device{}() & 0x7fffffff)));
    SCOPED_TRACE("TH_CRASH_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);

    TempDir dir;
    const std::string data = dir.file("data");
    std::filesystem::create_directories(data);
    int value = -1, newValues = 0;
    for (int run = 0; run < kills && !HasFailure(); ++run) {
        const int base = (run + 1) * 100000;
        const std::string script = dir.write("writer.txt", writerScript(base, value));
        const std::string log = dir.file("run.log");
        const ino_t before = inodeOf(data + "/prefs.json");
        const int pid = spawnGame({"--headless", "--script", script, "--data-dir", data, "--log-file", log},
                                  dir.file("out"), dir.file("err"));
        waitForAMomentToKill(rng, data + "/prefs.json", before);
        ::kill(pid, SIGKILL);
        const int status = waitGame(pid);
        ASSERT_TRUE(status == 128 + SIGKILL) << "run " << run << " ended by itself with " << status << ": "
                                             << readText(dir.file("err"));
        EXPECT_EQ(readText(log).find("damaged"), std::string::npos) << readText(log);

        const int now = readConsistentValue(data);
        const bool old = now == value;
        const bool fresh = now >= base && now < base + savesPerRun;
        EXPECT_TRUE(old || fresh) << "run " << run << " left " << now << " after " << value;
        newValues += fresh ? 1 : 0;
        value = now;
        for (auto& entry : std::filesystem::directory_iterator(data))
            EXPECT_EQ(entry.path().string().find("damaged"), std::string::npos) << entry.path();
    }
    EXPECT_GE(newValues, kills / 2) << "most kills should land after some saves";

    // A last, quiet start reads exactly what the checks above read.
    std::ostringstream last;
    for (int k = 0; k < keys; ++k)
        last << "expect-pref k" << k << " " << (value < 0 ? std::string("absent") : std::to_string(value)) << "\n";
    const auto r = runScript(dir, last.str(), data);
    EXPECT_EQ(r.status, 0) << r.err;
}

// The save steps that a stop can fall between: syncs, links and renames.
const std::vector<std::string> saveSteps{"fsync", "fdatasync", "link", "linkat", "rename", "renameat", "renameat2"};

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ",") + n;
    return out;
}

// How often the run made each of the save steps' calls, from an strace output file.
std::map<std::string, int> stepCounts(const std::string& trace) {
    std::map<std::string, int> counts;
    const std::regex call(R"(^\d+\s+(\w+)\()");
    std::istringstream in(readText(trace));
    for (std::string line; std::getline(in, line);)
        if (std::smatch m; std::regex_search(line, m, call)) ++counts[m[1]];
    return counts;
}

TEST(CrashSafety, KilledAtEverySaveStepOfAFinishedLevelTheRewardAndUnlockStayTogether) {
    if (runProgram({"strace", "-o", "/dev/null", "true"}).status != 0) GTEST_SKIP() << "strace cannot trace here";
    TempDir dir;
    const std::string data = dir.file("data");
    const std::string before = R"({"PlayerCar":"Truck1","level":1,"UnlockedLevel":1,"TOTALCOINS":100,"isPrivacyAccepted":1,"sound":1})";
    const std::string script = dir.write("level.txt", "drive on\nwait 160\nexpect-log Built-in driver: level 1 completed\n");
    auto play = [&](std::vector<std::string> strace) {
        std::filesystem::remove_all(data);
        dir.write("data/prefs.json", before);
        // A traced process cannot stop itself to look for leaks: a sanitizer build keeps its
        // other checks and drops only the exit-time leak scan.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string noLeakScan = std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0";
        strace.insert(strace.begin(), {"env", noLeakScan, "strace"});
        for (const char* a : {"-f", "-qq", TH_BINARY, "--headless", "--start-scene", "game", "--script"}) strace.push_back(a);
        for (const std::string& a : {script, std::string("--data-dir"), data}) strace.push_back(a);
        return runProgram(strace);
    };

    const auto whole = play({"-o", dir.file("trace"), "-e", "trace=" + joined(saveSteps)});
    ASSERT_EQ(whole.status, 0) << whole.err;
    const auto counts = stepCounts(dir.file("trace"));
    ASSERT_FALSE(counts.empty()) << readText(dir.file("trace"));

    int steps = 0, paid = 0;
    for (const auto& [call, times] : counts) {
        for (int n = 1; n <= times; ++n, ++steps) {
            SCOPED_TRACE("killed at " + call + " number " + std::to_string(n));
            const auto killed = play({"-o", "/dev/null", "-e", "inject=" + call + ":signal=SIGKILL:when=" + std::to_string(n)});
            ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.err;
            ASSERT_TRUE(std::filesystem::is_regular_file(data + "/prefs.json")) << "the save is never missing";
            Engine reader; // the store and log of the next start
            const std::size_t mark = Debug::nextIndex();
            PrefStore::open(data);
            for (auto& l : Debug::lines()) EXPECT_FALSE(l.index >= mark && l.level == LogLevel::Error) << l.text;
            const int coins = PrefStore::readInt("TOTALCOINS"), unlocked = PrefStore::readInt("UnlockedLevel");
            PrefStore::open("");
            EXPECT_TRUE((coins == 100 && unlocked == 1) || (coins == 115 && unlocked == 2))
                << "coins " << coins << " with level " << unlocked << " open";
            paid += coins == 115 ? 1 : 0;
        }
    }
    EXPECT_GE(steps, 4) << "a save syncs, keeps the backup, renames and syncs the directory";
    EXPECT_GT(paid, 0) << "some kills land after the reward was saved";
    EXPECT_LT(paid, steps) << "and some before";
}

} // namespace
