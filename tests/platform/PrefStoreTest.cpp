// The saved progress: typed values with defaults, durable files, and damaged files that
// are kept aside and never overwritten.
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "support/Binary.hpp"
#include "support/FileSystem.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using namespace platform;
using testing_support::readText;
using testing_support::TempDir;
namespace fs = std::filesystem;

// Drives the store through its static facade against real files in a temporary directory, then
// checks the values read back, the files left on disk and the lines logged. The engine in the
// fixture owns both the store and the log that the facades reach. A typical test puts files in
// place, opens the store, writes, flushes or closes, and opens again to see what became durable.
// Errors are counted from a mark in the log, so one open or save can be judged on its own. Two
// parameterized fixtures put damaged files and entries such as FIFOs, links and directories
// through the same path.
class PrefStoreTest : public ::testing::Test {
protected:
    // The engine is built before this runs, so a line it logged while starting lies below the mark
    // and is not counted.
    void SetUp() override { mark = Debug::nextIndex(); }
    // Runs before the members are destroyed, so the store leaves the directory while the directory
    // and the engine still exist.
    void TearDown() override { PrefStore::open(""); }
    std::string prefs() const { return dir.file("prefs.json"); }
    // Counts by the running index of each line, so a test can move the mark forward and start a
    // fresh count halfway through.
    std::size_t errorLines() const {
        std::size_t n = 0;
        for (auto& l : Debug::lines())
            if (l.index >= mark && l.level == LogLevel::Error) ++n;
        return n;
    }
    // Declared before the engine and so destroyed after it: an engine saves its store as it ends,
    // and the directory must still be there then.
    TempDir dir;
    Engine engine; // the store and the log under test are its own
    std::size_t mark = 0;
};

TEST_F(PrefStoreTest, TypedValuesDefaultsAndWrongTypeReads) {
    PrefStore::open(dir.path());
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 0);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "");
    EXPECT_FALSE(PrefStore::contains("sound"));

    // The smallest 32-bit int, written as a difference because the literal 2147483648 does not fit
    // an int, even before the minus sign applies.
    PrefStore::writeInt("TOTALCOINS", -2147483647 - 1);
    PrefStore::writeString("PlayerCar", "Truck 2 \"red\" ü");
    PrefStore::writeInt("sound", 0);
    EXPECT_TRUE(PrefStore::contains("sound")) << "a stored 0 is present";
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), -2147483647 - 1);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck 2 \"red\" ü");
    EXPECT_EQ(PrefStore::readString("TOTALCOINS"), "") << "an integer read as text is the default";
    EXPECT_EQ(PrefStore::readInt("PlayerCar"), 0) << "a text read as integer is the default";
    EXPECT_EQ(PrefStore::readInt("playercar"), 0) << "keys are case-sensitive";

    ASSERT_TRUE(PrefStore::flush());
    // Opening again replaces the values in memory with those on disk, so the reads below test the
    // file and not the writes above.
    PrefStore::open(dir.path());
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), -2147483647 - 1);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck 2 \"red\" ü");
    EXPECT_TRUE(PrefStore::contains("sound"));
    EXPECT_EQ(errorLines(), 0u);
}

TEST_F(PrefStoreTest, UnflushedWritesBecomeDurableOnCloseOnly) {
    PrefStore::open(dir.path());
    PrefStore::writeInt("level", 3);
    PrefStore::open(dir.path()); // a crash: nothing was flushed
    EXPECT_FALSE(PrefStore::contains("level"));
    // A different number from the lost 3, so that reading 4 shows it came through close(), which
    // saves pending writes.
    PrefStore::writeInt("level", 4);
    PrefStore::close();
    PrefStore::open(dir.path());
    EXPECT_EQ(PrefStore::readInt("level"), 4);
}

TEST_F(PrefStoreTest, EveryFlushKeepsThePreviousGoodFileAsBackup) {
    PrefStore::open(dir.path());
    PrefStore::writeInt("level", 1);
    PrefStore::flush();
    PrefStore::writeInt("level", 2);
    // The first flush left level 1 in prefs.json; this one puts level 2 there, and the file with
    // level 1 becomes prefs.json.bak.
    PrefStore::flush();
    // The store writes JSON without spaces, which this search relies on; the hand-written files in
    // other tests show that spaces are accepted when reading.
    EXPECT_NE(readText(prefs()).find("\"level\":2"), std::string::npos);
    EXPECT_NE(readText(prefs() + ".bak").find("\"level\":1"), std::string::npos);
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(PrefStoreTest, StopBetweenTheRenamesOfASaveLoadsTheBackup) {
    // The state on disk when the old file already has its backup name and the new one has not yet
    // taken the main name. The backup's 5 must win over the 6 in the half-written temporary file,
    // and this is no damage, so no error is logged.
    dir.write("prefs.json.bak", R"({"level": 5, "PlayerCar": "Truck3"})");
    dir.write("prefs.json.tmp", R"({"level": 6, "Play)");
    PrefStore::open(dir.path());
    EXPECT_EQ(PrefStore::readInt("level"), 5);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck3");
    EXPECT_EQ(errorLines(), 0u);
}

// Damaged main files, each with and without a good backup.
struct Damage {
    const char* name;
    // A string with its own length, since the bytes may include zeros.
    std::string bytes;
};

// The bool tells whether a good backup lies beside the damaged file. Six kinds of damage with and
// without one make 12 cases.
class DamagedFileTest : public PrefStoreTest, public ::testing::WithParamInterface<std::tuple<Damage, bool>> {};

TEST_P(DamagedFileTest, IsKeptAsideWithOneErrorLineAndTheGameGoesOn) {
    const auto& [damage, withBackup] = GetParam();
    dir.write("prefs.json", damage.bytes);
    if (withBackup) dir.write("prefs.json.bak", R"({"UnlockedLevel": 4, "PlayerCar": "Truck2"})");

    PrefStore::open(dir.path());
    // One line in both variants: the lack of a backup adds no second error.
    EXPECT_EQ(errorLines(), 1u);
    ASSERT_FALSE(Debug::lines().empty());
    EXPECT_NE(Debug::lines().back().text.find("is damaged"), std::string::npos) << Debug::lines().back().text;
    // Without a backup the store starts empty, so the reads give the defaults 0 and the empty
    // text.
    EXPECT_EQ(PrefStore::readInt("UnlockedLevel"), withBackup ? 4 : 0);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), withBackup ? "Truck2" : "");
    EXPECT_EQ(readText(prefs() + ".damaged"), damage.bytes) << "kept byte for byte";

    // The game goes on and saves: the damaged copy stays, the new file is good.
    PrefStore::writeInt("level", 2);
    // This save must not turn the damaged bytes into the new backup or write over the copy set
    // aside.
    PrefStore::close();
    EXPECT_EQ(readText(prefs() + ".damaged"), damage.bytes);
    // Moves past the error line of the first open, so the count below covers the second open only.
    mark = Debug::nextIndex();
    PrefStore::open(dir.path());
    EXPECT_EQ(errorLines(), 0u);
    EXPECT_EQ(PrefStore::readInt("level"), 2);
    // Values taken from the backup were saved into the new main file along with level, so 4 is
    // still there after the second open.
    EXPECT_EQ(PrefStore::readInt("UnlockedLevel"), withBackup ? 4 : 0);
}

// "array" and "number" are valid JSON but not an object of keys and values. The length of
// "garbage" is given (8 + 2 + 7 = 17) because a plain literal would end at its first zero byte.
// "huge" is well-formed, but its 9 bytes of framing around maxFileBytes letters put it over the
// read limit.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Combine(::testing::Values(Damage{"truncated", R"({"level": 3, "Player)"}, Damage{"empty", ""},
                                         Damage{"garbage", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17)},
                                         Damage{"array", "[1, 2, 3]"}, Damage{"number", "42"},
                                         Damage{"huge", "{\"a\": \"" + std::string(PrefStore::maxFileBytes, 'x') + "\"}"}),
                       ::testing::Bool()),
    [](const auto& info) {
        // The kind and the suffix form the test name, as in truncatedWithBackup; gtest needs these
        // names unique and free of spaces and punctuation.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WithBackup" : "NoBackup");
    });

TEST_F(PrefStoreTest, SecondDamagedFileDoesNotReplaceTheFirst) {
    dir.write("prefs.json", "first bad");
    PrefStore::open(dir.path());
    // The name prefs.json.damaged is now taken, so the second file has to get the next free one,
    // ending in .1.
    dir.write("prefs.json", "second bad");
    PrefStore::open(dir.path());
    EXPECT_EQ(readText(prefs() + ".damaged"), "first bad");
    EXPECT_EQ(readText(prefs() + ".damaged.1"), "second bad");
}

TEST_F(PrefStoreTest, DamagedBackupWithoutMainFileIsReportedAndKept) {
    dir.write("prefs.json.bak", "{\"level\": ");
    PrefStore::open(dir.path());
    EXPECT_EQ(errorLines(), 1u);
    EXPECT_FALSE(PrefStore::contains("level"));
    // The name keeps .bak in it, so a damaged backup cannot be mixed up with a damaged main file.
    EXPECT_EQ(readText(prefs() + ".bak.damaged"), "{\"level\": ");
}

TEST_F(PrefStoreTest, EntriesOfOtherTypesAreDroppedAndNamed) {
    // Integers must fit 32 bits: 4294967296 is 2^32 and would be cut to 0, and
    // 18446744073709551615 is 2^64 - 1 and would turn into -1, so both are dropped instead. The
    // value of "low" is exactly -2^31 and still fits.
    dir.write("prefs.json",
              R"({"level": 2, "ratio": 1.5, "list": [1], "big": 4294967296, "huge": 18446744073709551615,
                  "on": true, "PlayerCar": "Truck1", "low": -2147483648})");
    PrefStore::open(dir.path());
    EXPECT_EQ(PrefStore::readInt("level"), 2);
    EXPECT_EQ(PrefStore::readInt("low"), -2147483647 - 1);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck1");
    for (const char* dropped : {"ratio", "list", "big", "huge", "on"}) EXPECT_FALSE(PrefStore::contains(dropped)) << dropped;
    // Five entries are dropped, but they share one error line.
    EXPECT_EQ(errorLines(), 1u);
    EXPECT_NE(Debug::lines().back().text.find("ratio"), std::string::npos);
}

TEST_F(PrefStoreTest, FlushWithoutChangesLeavesTheFileAlone) {
    PrefStore::open(dir.path());
    PrefStore::writeInt("level", 1);
    PrefStore::flush();
    PrefStore::flush(); // nothing new: the backup is not rotated away
    PrefStore::writeInt("level", 2);
    PrefStore::flush();
    EXPECT_NE(readText(prefs() + ".bak").find("\"level\":1"), std::string::npos);
}

TEST_F(PrefStoreTest, TextThatIsNotUtf8IsSavedReadably) {
    PrefStore::open(dir.path());
    // The byte 0xFF never occurs in UTF-8, while JSON text must be UTF-8, so this value cannot be
    // written as it stands. It must not make the whole save fail or the file unreadable.
    PrefStore::writeString("PlayerCar", "Truck\xff");
    PrefStore::writeInt("level", 2);
    ASSERT_TRUE(PrefStore::flush());
    PrefStore::open(dir.path());
    EXPECT_EQ(errorLines(), 0u);
    EXPECT_EQ(PrefStore::readInt("level"), 2);
    // rfind from position 0 matches only at the start, so the test leaves open what takes the
    // place of the bad byte.
    EXPECT_EQ(PrefStore::readString("PlayerCar").rfind("Truck", 0), 0u);
}

TEST_F(PrefStoreTest, UnwritableDirectoryIsAnErrorLineNotACrash) {
    PrefStore::open(dir.file("no/such/dir"));
    PrefStore::writeInt("level", 1);
    EXPECT_FALSE(PrefStore::flush());
    // The count covers open() and flush() together, so the missing directory is logged once and
    // not by both.
    EXPECT_EQ(errorLines(), 1u);
    EXPECT_EQ(PrefStore::readInt("level"), 1) << "the value is still there for this run";
}


// Files that work against the store. The data directory is dir/data; dir/victim is a file
// outside it that nothing may change. Each case builds the directory, opens the store and
// saves once.
struct Hostile {
    const char* name;
    // Runs before the store is opened, with dir/data already created and empty.
    std::function<void(const TempDir&)> build;
    std::string openError; // a part of open()'s one line; empty: it opens
    bool saves = true;     // (when it opens) whether the save succeeds
    // Runs last, after the file modes are let go; null when the common checks are enough.
    std::function<void(const TempDir&)> check;
    bool modesHold = false; // the case needs file modes to hold (root overrides them)
};

const std::string goodStore = R"({"TOTALCOINS":777,"UnlockedLevel":5})";
const std::string victimText = "the player's own file";

void writeData(const TempDir& d, const std::string& name, const std::string& text) { d.write("data/" + name, text); }
std::string data(const TempDir& d, const std::string& name) { return d.file("data/" + name); }
// Looks at the entry itself and not at what a link points to, so a link is reported as a link even
// when its target is a regular file.
fs::file_type typeOf(const std::string& p) { return fs::symlink_status(p).type(); }

// The first six rows are refused by open(), so their saves value is not looked at; the last four
// open and go on to a save. Opening a FIFO to read normally waits for a writer, and /dev/zero has
// no end, so each entry's type must be known before it is read.
const Hostile hostileFiles[] = {
    {"FifoAsSave", [](auto& d) { ::mkfifo(data(d, "prefs.json").c_str(), 0644); },
     "prefs.json cannot be read: a FIFO, not a regular file", true,
     [](auto& d) { EXPECT_EQ(typeOf(data(d, "prefs.json")), fs::file_type::fifo); }},
    {"FifoAsBackupWithoutSave", [](auto& d) { ::mkfifo(data(d, "prefs.json.bak").c_str(), 0644); },
     "prefs.json.bak cannot be read: a FIFO, not a regular file", true, nullptr},
    {"FifoAsBackupOfADamagedSave",
     [](auto& d) {
         // The closing brace is missing, so the store turns to the backup, which is a FIFO.
         // Opening is then refused as a whole, and the damaged save must stay under its own name.
         writeData(d, "prefs.json", "{\"TOTALCOINS\": 7");
         ::mkfifo(data(d, "prefs.json.bak").c_str(), 0644);
     },
     "prefs.json.bak cannot be read", true,
     [](auto& d) {
         EXPECT_EQ(readText(data(d, "prefs.json")), "{\"TOTALCOINS\": 7") << "not set aside";
         EXPECT_FALSE(testing_support::exists(data(d, "prefs.json.damaged")));
     }},
    {"LinkToDevZero", [](auto& d) { fs::create_symlink("/dev/zero", data(d, "prefs.json")); },
     "prefs.json cannot be read: a character device, not a regular file", true,
     [](auto& d) { EXPECT_EQ(typeOf(data(d, "prefs.json")), fs::file_type::symlink); }},
    {"DirectoryAsSave", [](auto& d) { fs::create_directory(data(d, "prefs.json")); },
     "prefs.json cannot be read: a directory, not a regular file", true, nullptr},
    {"UnreadableSave",
     [](auto& d) {
         writeData(d, "prefs.json", goodStore);
         ::chmod(data(d, "prefs.json").c_str(), 0);
     },
     "prefs.json cannot be read: Permission denied", true,
     [](auto& d) {
         ::chmod(data(d, "prefs.json").c_str(), 0644);
         EXPECT_EQ(readText(data(d, "prefs.json")), goodStore) << "left as it was";
         EXPECT_FALSE(testing_support::exists(data(d, "prefs.json.damaged")));
     },
     true},
    {"LinkAtTheTemporaryName",
     [](auto& d) {
         writeData(d, "prefs.json", goodStore);
         // Opening this name for writing in the usual way would follow the link and change the
         // victim.
         fs::create_symlink(d.file("victim"), data(d, "prefs.json.tmp"));
     },
     "", true,
     [](auto& d) {
         EXPECT_EQ(readText(d.file("victim")), victimText);
         EXPECT_EQ(typeOf(data(d, "prefs.json")), fs::file_type::regular);
     }},
    {"DirectoryAtTheTemporaryName",
     [](auto& d) {
         writeData(d, "prefs.json", goodStore);
         // With a file inside, the directory cannot be removed by unlink or rmdir, so the save has
         // to succeed with it still in place.
         writeData(d, "prefs.json.tmp/inside", "x");
     },
     "", true, [](auto& d) { EXPECT_EQ(readText(data(d, "prefs.json.tmp/inside")), "x"); }},
    {"SaveIsALinkToAFile",
     [](auto& d) {
         d.write("elsewhere.json", goodStore);
         // Loading goes through the link, as the 777 read by the test shows, but saving replaces
         // the link itself with a regular file.
         fs::create_symlink(d.file("elsewhere.json"), data(d, "prefs.json"));
     },
     "", true,
     [](auto& d) {
         EXPECT_EQ(readText(d.file("elsewhere.json")), goodStore) << "the link's target is never written";
         EXPECT_EQ(typeOf(data(d, "prefs.json")), fs::file_type::regular);
         EXPECT_EQ(readText(data(d, "prefs.json.bak")), goodStore);
     }},
    {"ReadOnlyDirectory",
     [](auto& d) {
         // Mode 0555 lets files be read but not created, renamed or removed, so opening works and
         // only the save fails. The check gives the write permission back, without which the
         // directory could not be cleaned up.
         writeData(d, "prefs.json", goodStore);
         ::chmod(d.file("data").c_str(), 0555);
     },
     "", false,
     [](auto& d) {
         ::chmod(d.file("data").c_str(), 0755);
         EXPECT_EQ(readText(data(d, "prefs.json")), goodStore);
     },
     true},
};

class HostileFileTest : public PrefStoreTest, public ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileFileTest, NeitherHangsNorReadsWithoutEndNorWritesThroughLinks) {
    const Hostile& c = GetParam();
    dir.write("victim", victimText);
    fs::create_directory(dir.file("data"));
    c.build(dir);
    // Held only for rows that depend on file modes, and let go before the check, which changes
    // modes and reads the files again.
    std::optional<testing_support::FileModesHold> modes;
    if (c.modesHold) modes.emplace();

    // open() returns a message when it refuses and nothing when it succeeds, so a true value here
    // means failure.
    const auto opened = PrefStore::open(dir.file("data"));
    if (!c.openError.empty()) {
        ASSERT_TRUE(opened) << "it should refuse to open";
        EXPECT_NE(opened->find(c.openError), std::string::npos) << *opened;
        EXPECT_TRUE(PrefStore::values().empty());
        EXPECT_TRUE(PrefStore::path().empty()) << "nothing is saved there";
        const auto names = [&] {
            std::set<std::string> n;
            for (auto& e : fs::directory_iterator(dir.file("data"))) n.insert(e.path().filename());
            return n;
        };
        // Comparing the names before and after close() would reveal a new temporary, backup or
        // set-aside file.
        const auto before = names();
        EXPECT_TRUE(PrefStore::close());
        EXPECT_EQ(names(), before) << "nothing in the directory is touched";
    } else {
        ASSERT_FALSE(opened) << *opened;
        EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 777);
        PrefStore::writeInt("TOTALCOINS", 778);
        EXPECT_EQ(PrefStore::flush(), c.saves);
        EXPECT_EQ(PrefStore::saveError().empty(), c.saves) << PrefStore::saveError();
        modes.reset();
        if (c.saves) {
            // Without this the 778 could come from memory; after opening again it must come from
            // the disk.
            PrefStore::open(dir.file("data"));
            EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 778);
        }
    }
    modes.reset();
    EXPECT_EQ(readText(dir.file("victim")), victimText);
    if (c.check) c.check(dir);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFileTest, ::testing::ValuesIn(hostileFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefStoreTest, FullDiskKeepsTheSavedFileWhole) {
    testing_support::SmallDisk disk(dir.file("disk"), 64);
    // Where the small disk cannot be mounted, the test is skipped with the reason and does not
    // fail.
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    ASSERT_FALSE(PrefStore::open(dir.file("disk")));
    PrefStore::writeInt("TOTALCOINS", 777);
    ASSERT_TRUE(PrefStore::flush());
    PrefStore::writeString("PlayerCar", std::string(100 * 1024, 't')); // more than the disk holds
    PrefStore::writeInt("TOTALCOINS", 778);
    EXPECT_FALSE(PrefStore::flush());
    EXPECT_NE(PrefStore::saveError().find("No space left on device"), std::string::npos) << PrefStore::saveError();
    EXPECT_EQ(errorLines(), 1u);
    // The failed flush keeps its changes pending, so close() tries them again and fails as well.
    EXPECT_FALSE(PrefStore::close()) << "the writes not saved are reported at exit too";
    for (auto& e : fs::directory_iterator(dir.file("disk")))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
    PrefStore::open(dir.file("disk"));
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 777);
    // The disk is a local and goes away before TearDown runs, so the store has to leave it here.
    PrefStore::open("");
}

TEST_F(PrefStoreTest, OneCopyOfTheGamePerDataDirectory) {
    // A flock belongs to the open file description, so this second descriptor competes with the
    // store just as another process would, although both are in one process.
    const int other = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "another copy of the game";
    const auto refused = PrefStore::open(dir.path());
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "another copy of the game is using the data directory " + dir.path());
    ::flock(other, LOCK_UN);

    ASSERT_FALSE(PrefStore::open(dir.path()));
    EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "held while the store is open";
    PrefStore::close();
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "let go at exit";
    ::close(other);
}

TEST_F(PrefStoreTest, LeftoverTemporaryFilesAreRemovedAndLinksNotFollowed) {
    dir.write("victim", victimText);
    dir.write("data/prefs.json", goodStore);
    dir.write("data/prefs.json.tmp", "{\"TOTALCOINS\": 1");
    dir.write("data/prefs.json.tmp.123.456", "{\"TOTALCOINS\": 2");
    // Its content is good, but it is still a leftover: it is removed, not taken as a backup.
    dir.write("data/prefs.json.bak.tmp.123.456", goodStore);
    fs::create_symlink(dir.file("victim"), dir.file("data/prefs.json.tmp.123.457"));
    ASSERT_FALSE(PrefStore::open(dir.file("data")));
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 777);
    // The link is gone too, while the check below shows that its target was left alone.
    for (auto& e : fs::directory_iterator(dir.file("data"))) EXPECT_EQ(e.path().filename(), "prefs.json");
    EXPECT_EQ(readText(dir.file("victim")), victimText);
}

// A store near the read limit is saved in a form the next start reads back; one over it is
// not saved at all, and the file on disk stays as it was.
TEST_F(PrefStoreTest, WhatIsSavedIsWithinTheReadLimit) {
    // Fills the file to about 40 KiB below the limit, written as compactly as the store itself
    // writes. A save that added even a little to each entry could then pass the limit.
    std::string big = "{";
    for (int i = 0; big.size() < PrefStore::maxFileBytes - 40 * 1024; ++i)
        big += "\"key" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    big += "\"TOTALCOINS\":777}";
    dir.write("prefs.json", big);
    ASSERT_FALSE(PrefStore::open(dir.path()));
    PrefStore::writeInt("TOTALCOINS", 778);
    ASSERT_TRUE(PrefStore::flush());
    PrefStore::open(dir.path());
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 778);
    EXPECT_EQ(errorLines(), 0u) << Debug::lines().back().text;

    const std::string before = readText(prefs());
    // Adds 64 KiB where about 40 KiB are free, so the result would be some 24 KiB too large.
    PrefStore::writeString("PlayerCar", std::string(64 * 1024, 'x'));
    EXPECT_FALSE(PrefStore::flush());
    EXPECT_NE(PrefStore::saveError().find("more than the limit"), std::string::npos) << PrefStore::saveError();
    EXPECT_EQ(readText(prefs()), before);
}

} // namespace
