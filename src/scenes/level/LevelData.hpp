#pragma once
// One level's layout as its data file describes it (assets/levels/levelN.json): terrain, the
// road's centre line, traffic along its lanes, parked obstacles, crossings with cross traffic
// and horn zones, rivers and lakes, scenery and the jeep. Distances "along" the road are metres from the start;
// "side" offsets are metres from the centre line, positive to the right of travel.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct TerrainSpec {
    float size = 800;            // metres along each side of the square terrain
    float cell = 4;              // metres between height samples
    float hillHeight = 5;        // metres
    float hillWavelength = 220;  // metres across a hill
    std::uint32_t seed = 1;
};

struct RoadSpec {
    float width = 8;                  // asphalt, metres (two lanes)
    std::vector<glm::vec2> points;    // centre line through these (x, z), start first
};

// Cars driving a stretch of the road in one lane, looping.
struct TrafficSpec {
    std::string tag = "Traffic";  // "Traffic" or "TrafficCar"
    float from = 0, to = 0;       // the stretch, metres along the road
    int lane = -1;                // -1: oncoming lane, +1: the truck's lane, same direction
    float speed = 10;             // metres per second
    int count = 1;                // cars spread over the stretch
};

// A parked wreck or broken-down vehicle on the shoulder (tag "crashed").
struct ObstacleSpec {
    float along = 0;
    float side = 6;   // metres from the centre line
    int kind = 0;     // 0..3 car body, 4: a truck
};

// A farm track crossing the road: a vehicle (tag "trafic") shuttles across, and a horn
// zone on each side of the road sounds as it comes through.
struct CrossingSpec {
    float along = 0;
    float speed = 8;    // metres per second
    float reach = 40;   // metres from the road centre to where it turns back
    float pause = 6;    // seconds waiting at each end
};

// Water beside the road, placed in road coordinates: points are (along, side) pairs. A river
// follows its course as a band `width` metres wide, and where it passes under the road a
// bridge carries the road over it; a lake fills its outline. The land is dug out beneath
// either, `depth` metres at the deepest, and the water lies just below the land around it.
struct WaterPlan {
    bool lake = false;              // "kind": "lake" or "river"
    std::vector<glm::vec2> points;  // a river's course, or a lake's shore, (along, side)
    float width = 14;               // river only, metres
    float depth = 1.6;              // metres
    bool operator==(const WaterPlan&) const = default;
};

struct JeepSpec {
    float along = 0, side = 30;      // start
    float toAlong = 0, toSide = 30;  // destination
};

struct LevelData {
    std::string file;  // for messages
    std::string name;
    std::string mood = "noon"; // "morning", "noon", "evening", "overcast"
    std::string look;          // a named look (LevelLook.hpp); empty: the mood's
    TerrainSpec terrain;
    RoadSpec road;
    std::vector<TrafficSpec> traffic;
    std::vector<ObstacleSpec> obstacles;
    std::vector<CrossingSpec> crossings;
    std::vector<WaterPlan> water;
    JeepSpec jeep;
    int trees = 300;
    int rocks = 40;
    float polylineLength() const;
};

// Parses and checks a level file's text. On a problem returns false and an error that names
// the file and the field ("level3.json: road.points[4]: expected [x, z]"). Never throws.
bool parseLevel(std::string_view text, const std::string& fileName, LevelData& out, std::string& error);
// Reads levels/level<n>.json of the game's data folder (platform::assetDir()), or another file
// of the same form.
bool loadLevel(int number, LevelData& out, std::string& error);
bool loadLevelFile(const std::string& path, LevelData& out, std::string& error);
std::string levelFilePath(int number);

} // namespace game
