// The saved progress: typed values with defaults, durable files, and damaged files that
// are kept aside and never overwritten.
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "support/Binary.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace platform;
using testing_support::readText;
using testing_support::TempDir;

class PrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::clearMemory();
        mark = Debug::nextIndex();
    }
    void TearDown() override { PrefStore::open(""); }
    std::string prefs() const { return dir.file("prefs.json"); }
    std::size_t errorLines() const {
        std::size_t n = 0;
        for (auto& l : Debug::lines())
            if (l.index >= mark && l.level == LogLevel::Error) ++n;
        return n;
    }
    TempDir dir;
    std::size_t mark = 0;
};

TEST_F(PrefStoreTest, TypedValuesDefaultsAndWrongTypeReads) {
    PrefStore::open(dir.path());
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 0);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "");
    EXPECT_FALSE(PrefStore::contains("sound"));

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
    PrefStore::flush();
    EXPECT_NE(readText(prefs()).find("\"level\": 2"), std::string::npos);
    EXPECT_NE(readText(prefs() + ".bak").find("\"level\": 1"), std::string::npos);
    EXPECT_FALSE(testing_support::exists(prefs() + ".tmp"));
}

TEST_F(PrefStoreTest, StopBetweenTheRenamesOfASaveLoadsTheBackup) {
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
    std::string bytes;
};

class DamagedFileTest : public PrefStoreTest, public ::testing::WithParamInterface<std::tuple<Damage, bool>> {};

TEST_P(DamagedFileTest, IsKeptAsideWithOneErrorLineAndTheGameGoesOn) {
    const auto& [damage, withBackup] = GetParam();
    dir.write("prefs.json", damage.bytes);
    if (withBackup) dir.write("prefs.json.bak", R"({"UnlockedLevel": 4, "PlayerCar": "Truck2"})");

    PrefStore::open(dir.path());
    EXPECT_EQ(errorLines(), 1u);
    ASSERT_FALSE(Debug::lines().empty());
    EXPECT_NE(Debug::lines().back().text.find("is damaged"), std::string::npos) << Debug::lines().back().text;
    EXPECT_EQ(PrefStore::readInt("UnlockedLevel"), withBackup ? 4 : 0);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), withBackup ? "Truck2" : "");
    EXPECT_EQ(readText(prefs() + ".damaged"), damage.bytes) << "kept byte for byte";

    // The game goes on and saves: the damaged copy stays, the new file is good.
    PrefStore::writeInt("level", 2);
    PrefStore::close();
    EXPECT_EQ(readText(prefs() + ".damaged"), damage.bytes);
    mark = Debug::nextIndex();
    PrefStore::open(dir.path());
    EXPECT_EQ(errorLines(), 0u);
    EXPECT_EQ(PrefStore::readInt("level"), 2);
    EXPECT_EQ(PrefStore::readInt("UnlockedLevel"), withBackup ? 4 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Combine(::testing::Values(Damage{"truncated", R"({"level": 3, "Player)"}, Damage{"empty", ""},
                                         Damage{"garbage", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17)},
                                         Damage{"array", "[1, 2, 3]"}, Damage{"number", "42"},
                                         Damage{"huge", "{\"a\": \"" + std::string(PrefStore::maxFileBytes, 'x') + "\"}"}),
                       ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "WithBackup" : "NoBackup");
    });

TEST_F(PrefStoreTest, SecondDamagedFileDoesNotReplaceTheFirst) {
    dir.write("prefs.json", "first bad");
    PrefStore::open(dir.path());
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
    EXPECT_EQ(readText(prefs() + ".bak.damaged"), "{\"level\": ");
}

TEST_F(PrefStoreTest, EntriesOfOtherTypesAreDroppedAndNamed) {
    dir.write("prefs.json",
              R"({"level": 2, "ratio": 1.5, "list": [1], "big": 4294967296, "huge": 18446744073709551615,
                  "on": true, "PlayerCar": "Truck1", "low": -2147483648})");
    PrefStore::open(dir.path());
    EXPECT_EQ(PrefStore::readInt("level"), 2);
    EXPECT_EQ(PrefStore::readInt("low"), -2147483647 - 1);
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck1");
    for (const char* dropped : {"ratio", "list", "big", "huge", "on"}) EXPECT_FALSE(PrefStore::contains(dropped)) << dropped;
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
    EXPECT_NE(readText(prefs() + ".bak").find("\"level\": 1"), std::string::npos);
}

TEST_F(PrefStoreTest, TextThatIsNotUtf8IsSavedReadably) {
    PrefStore::open(dir.path());
    PrefStore::writeString("PlayerCar", "Truck\xff");
    PrefStore::writeInt("level", 2);
    ASSERT_TRUE(PrefStore::flush());
    PrefStore::open(dir.path());
    EXPECT_EQ(errorLines(), 0u);
    EXPECT_EQ(PrefStore::readInt("level"), 2);
    EXPECT_EQ(PrefStore::readString("PlayerCar").rfind("Truck", 0), 0u);
}

TEST_F(PrefStoreTest, UnwritableDirectoryIsAnErrorLineNotACrash) {
    PrefStore::open(dir.file("no/such/dir"));
    PrefStore::writeInt("level", 1);
    EXPECT_FALSE(PrefStore::flush());
    EXPECT_EQ(errorLines(), 1u);
    EXPECT_EQ(PrefStore::readInt("level"), 1) << "the value is still there for this run";
}

} // namespace
