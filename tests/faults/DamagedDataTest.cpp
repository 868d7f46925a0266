// Damaged data the game may meet: level files that are not what the loader expects, and a
// damaged saved-progress file met by the real binary as it starts.
#include "scenes/level/LevelData.hpp"
#include "support/Binary.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {
using namespace testing_support;

TEST(DamagedLevelFile, IsRefusedWithAnErrorThatNamesTheFile) {
    const std::string good = R"({"name": "x", "road": {"points": [[0, 0], [0, 50], [0, 100], [0, 150]]}, "terrain": {}})";
    struct Case { const char* what; std::string text; };
    const Case cases[] = {
        {"a number too large for a double", R"({"name": "x", "road": {"points": [[0, 0], [0, 1e406]]}})"},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0\xff\xfe", 12)},
        {"a NUL inside the text", good.substr(0, 20) + std::string(1, '\0') + good.substr(20)},
        {"arrays nested 100000 deep", std::string(100000, '[') + std::string(100000, ']')},
        {"only the first half", good.substr(0, good.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game::LevelData level;
        std::string error;
        bool ok = true;
        EXPECT_NO_THROW(ok = game::parseLevel(c.text, "level9.json", level, error));
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.rfind("level9.json: ", 0), 0u) << error;
    }
}

// The real binary on a damaged store with a good backup: one error line, the backup's
// values, the damaged bytes kept aside, and the run's own save leaves the backup's values.
TEST(DamagedSaveAtStart, RealBinaryGoesOnFromTheBackupAndKeepsTheDamagedCopy) {
    TempDir dir;
    const std::string data = dir.file("data");
    const std::string garbage("\x89PNG\r\n\x1a\n\0\0not json", 18);
    dir.write("data/prefs.json", garbage);
    dir.write("data/prefs.json.bak", R"({"TOTALCOINS": 75, "UnlockedLevel": 5, "PlayerCar": "Truck3", "isPrivacyAccepted": 1})");
    const std::string log = dir.file("log");
    auto r = runScript(dir, "frames 3\nexpect-pref TOTALCOINS 75\nexpect-pref UnlockedLevel 5\n", data,
                       {"--log-file", log});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = readText(log);
    std::size_t errors = 0;
    for (std::size_t at = text.find("error: "); at != std::string::npos; at = text.find("error: ", at + 1)) ++errors;
    EXPECT_EQ(errors, 1u) << text;
    EXPECT_NE(text.find("damaged"), std::string::npos) << text;
    EXPECT_EQ(readText(data + "/prefs.json.damaged"), garbage);

    r = runScript(dir, "frames 2\nexpect-pref TOTALCOINS 75\nexpect-pref PlayerCar \"Truck3\"\n", data);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readText(data + "/prefs.json.damaged"), garbage);
}

} // namespace
