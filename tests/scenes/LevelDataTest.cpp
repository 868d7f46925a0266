/*
 * Checks that level files load, or are refused with an error that says which file or field is at
 * fault. Numbered levels go through loadLevel, files on disk through loadLevelFile, and JSON text
 * through parseLevel under the name t.json. goodLevel supplies a small valid document, and the
 * tests change one part of a fresh copy, so a refusal can be traced to that change. Every call
 * gets a new LevelData and error string, and nothing carries over from the call before.
 */
#include "scenes/level/LevelData.hpp"
#include "scenes/level/LevelLook.hpp"
#include "support/Binary.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace {
using game::LevelData;

TEST(LevelData, EveryLevelFileLoadsAndGrowsFromOneToEight) {
    // The comparisons are strict. Starting the hills at -1 lets the first level be flat with a
    // height of 0, while its road must still be longer than nothing.
    float lastLength = 0, lastHills = -1;
    std::set<std::string> looks;
    for (int n = 1; n <= 8; ++n) {
        LevelData d;
        std::string error;
        // Stops at the first level that fails to load, because the checks after it read its data.
        ASSERT_TRUE(game::loadLevel(n, d, error)) << error;
        EXPECT_FALSE(d.name.empty());
        EXPECT_GT(d.polylineLength(), lastLength) << "level " << n << " is longer than the one before";
        EXPECT_GT(d.terrain.hillHeight, lastHills) << "level " << n << " is hillier";
        EXPECT_FALSE(d.traffic.empty());
        EXPECT_FALSE(d.obstacles.empty());
        EXPECT_FALSE(d.crossings.empty());
        EXPECT_NE(game::findLook(d.look), nullptr) << "level " << n << " names a look";
        // insert reports false for a name already in the set, which catches two levels sharing a
        // look.
        EXPECT_TRUE(looks.insert(d.look).second) << "level " << n << " looks like another level";
        lastLength = d.polylineLength();
        lastHills = d.terrain.hillHeight;
    }
}

TEST(LevelData, MissingFileNamesTheFile) {
    LevelData d;
    std::string error;
    EXPECT_FALSE(game::loadLevel(42, d, error));
    EXPECT_NE(error.find("level42.json"), std::string::npos) << error;
}

// A level file that is not a file is refused at once: nothing waits for a FIFO's writer or
// reads a device without end.
TEST(LevelData, SpecialFilesAndHugeFilesAreRefusedByName) {
    // No writer ever opens the FIFO made here, so a reader that opened it and waited would hang
    // the test instead of failing it.
    testing_support::TempDir dir;
    ::mkfifo(dir.file("fifo.json").c_str(), 0644);
    // A link needs no rights to create a device node, and the expected message shows that the
    // target is judged, not the link.
    std::filesystem::create_symlink("/dev/zero", dir.file("zero.json"));
    std::filesystem::create_directory(dir.file("dir.json"));
    // One byte over the limit, 4194305 in all. The text is blank, yet the error must speak of its
    // size and not of bad JSON.
    dir.write("huge.json", std::string(4 * 1024 * 1024 + 1, ' '));
    struct Case { const char* file; const char* expected; };
    for (Case c : {Case{"fifo.json", "fifo.json: cannot be read (" }, {"zero.json", "a character device, not a regular file"},
                   {"dir.json", "a directory, not a regular file"}, {"huge.json", "huge.json: larger than 4 MB"}}) {
        LevelData d;
        std::string error;
        EXPECT_FALSE(game::loadLevelFile(dir.file(c.file), d, error)) << c.file;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

// A small valid level, then one broken field at a time.
nlohmann::json goodLevel() {
    // The values depend on each other. The road's straight pieces add up to about 424 m (100 + 112
    // + 112 + 100), so the traffic's end at 300 and the river's last point at 250 lie on it.
    // Shortening the road can break entries that look unrelated.
    return nlohmann::json::parse(R"({
        "name": "Test", "terrain": {"size": 600},
        "road": {"width": 8, "points": [[0, -200], [0, -100], [50, 0], [0, 100], [0, 200]]},
        "traffic": [{"tag": "Traffic", "from": 50, "to": 300, "lane": -1}],
        "obstacles": [{"along": 100, "side": 7}],
        "crossings": [{"along": 200}],
        "water": [{"kind": "river", "points": [[20, 40], [150, 30], [250, -40]], "width": 12},
                  {"kind": "lake", "points": [[60, -30], [120, -30], [90, -80]], "depth": 3}],
        "jeep": {"along": 10, "side": 30, "toAlong": 200, "toSide": 30}
    })");
}

TEST(LevelData, BadFieldsAreNamed) {
    {
        // Proves that the unchanged document parses; without that, the refusals below would show
        // nothing.
        LevelData d;
        std::string error;
        ASSERT_TRUE(game::parseLevel(goodLevel().dump(), "t.json", d, error)) << error;
        EXPECT_EQ(d.road.points.size(), 5u);
        // The document gives no count, so this is the default.
        EXPECT_EQ(d.traffic[0].count, 1);
        ASSERT_EQ(d.water.size(), 2u);
        EXPECT_FALSE(d.water[0].lake);
        // Water points are pairs of distance along the road and offset to its side, not x and z as
        // the road's points are.
        EXPECT_EQ(d.water[0].points[2], glm::vec2(250, -40));
        EXPECT_EQ(d.water[0].width, 12.0f);
        EXPECT_TRUE(d.water[1].lake);
        EXPECT_EQ(d.water[1].depth, 3.0f);
    }
    struct Case { const char* pointer; nlohmann::json value; const char* expected; };
    // Most values sit just past one rule. The point at -198 is 2 m from its neighbour at -200,
    // under the 5 m minimum, and along 900 lies past a road of some 424 m. nullptr becomes a JSON
    // null, so the field is present but is not a number.
    const Case cases[] = {
        {"/road/points/2", {50}, "t.json: road.points[2]: expected [x, z]"},
        {"/road/points/3", {0, 9000}, "t.json: road.points[3]: lies outside the terrain"},
        {"/road/points/1", {0, -198}, "t.json: road.points[1]: closer than 5 m"},
        {"/road/width", "wide", "t.json: road.width: expected a number"},
        {"/road/width", 2, "t.json: road.width: must be between 6 and 16"},
        {"/terrain/size", nullptr, "t.json: terrain.size: expected a number"},
        {"/traffic/0/tag", "Bus", "t.json: traffic[0].tag: must be one of"},
        {"/traffic/0/lane", 0, "t.json: traffic[0].lane: must be -1 or 1"},
        {"/traffic/0/to", 5000, "t.json: traffic[0].to: lies beyond the end of the road"},
        {"/traffic/0/count", 1.5, "t.json: traffic[0].count: expected a whole number"},
        {"/obstacles/0/speed", 3, "t.json: obstacles[0].speed: unknown field"},
        {"/crossings/0/along", -1, "t.json: crossings[0].along: must be between"},
        {"/crossings", 3, "t.json: crossings: expected a list"},
        {"/jeep/toAlong", 1e9, "t.json: jeep.toAlong: must be between"},
        {"/water/0/kind", "pond", "t.json: water[0].kind: must be one of \"river\", \"lake\""},
        {"/water/0/points/1", {150}, "t.json: water[0].points[1]: expected [along, side]"},
        {"/water/0/points/2", {900, 0}, "t.json: water[0].points[2]: along must lie on the road"},
        {"/water/1/points/0", {60, -500}, "t.json: water[1].points[0]: side must be between"},
        {"/water/1/points", {{60, -30}, {120, -30}}, "t.json: water[1].points: expected a list of 3"},
        {"/water/0/width", 100, "t.json: water[0].width: must be between 4 and 60"},
        {"/water/1/depth", 0, "t.json: water[1].depth: must be between"},
        {"/water/0/level", 2, "t.json: water[0].level: unknown field"},
        {"/mood", "midnight", "t.json: mood: must be one of"},
        {"/look", "moonbase", "t.json: look: must be one of"},
        {"/treez", 3, "t.json: treez: unknown field"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = goodLevel();
        // Assigning through a pointer replaces a field that exists and adds one that does not,
        // which is how the unknown fields speed, level and treez get in.
        j[nlohmann::json::json_pointer(c.pointer)] = c.value;
        LevelData d;
        std::string error;
        EXPECT_FALSE(game::parseLevel(j.dump(), "t.json", d, error)) << c.pointer;
        // rfind from position 0 matches only at the start, so the message must open with the file
        // and field but may go on with more detail.
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << c.pointer << " gave: " << error;
    }
}

TEST(LevelData, EveryLookTheGameHasIsAcceptedInAFile) {
    // The names come from the game's own list, so a look added there is covered without a change
    // here.
    for (const std::string& name : game::lookNames()) {
        nlohmann::json j = goodLevel();
        j["look"] = name;
        LevelData d;
        std::string error;
        EXPECT_TRUE(game::parseLevel(j.dump(), "t.json", d, error)) << name << ": " << error;
        EXPECT_EQ(d.look, name);
    }
}

TEST(LevelData, MissingAndMalformedWholes) {
    struct Case { std::string text; const char* expected; };
    nlohmann::json noRoad = goodLevel();
    noRoad.erase("road");
    // Two points where a road needs at least four.
    nlohmann::json fewPoints = goodLevel();
    fewPoints["road"]["points"] = nlohmann::json::array({{0, 0}, {0, 50}});
    // At the top of the document the field path is empty, hence the two colons in a row. The last
    // text lacks terrain and road as well, yet the long name is what must be reported, so the name
    // has to be checked before those are missed.
    const Case cases[] = {
        {"", "t.json: (file): not valid JSON"},
        {"{\"name\": \"x\",", "t.json: (file): not valid JSON"},
        {"[1, 2]", "t.json: : expected an object"},
        {noRoad.dump(), "t.json: road: missing"},
        {fewPoints.dump(), "t.json: road.points: expected a list of at least 4"},
        {std::string("{\"name\": \"") + std::string(300, 'x') + "\"}", "t.json: name: too long"},
    };
    for (const Case& c : cases) {
        LevelData d;
        std::string error;
        EXPECT_FALSE(game::parseLevel(c.text, "t.json", d, error));
        EXPECT_EQ(error.rfind(c.expected, 0), 0u) << "gave: " << error;
    }
}

} // namespace
