#pragma once
// The shape of a level's land: rolling hills with higher ground at the rim, a road whose
// climb is smoothed to what a loaded truck can pull, and the land brought level with the
// road under it and eased back to the hills beside it.
#include "scenes/level/LevelData.hpp"
#include "scenes/level/RoadPath.hpp"

#include <memory>

namespace game {

// A river or lake as the land was shaped for it, in world coordinates.
struct WaterBody {
    bool lake = false;
    // A river's course every few metres, or a lake's shore (closed); y is the water's
    // surface there (a lake's is one level).
    std::vector<glm::vec3> line;
    float halfWidth = 0; // river: metres from the course to the water's edge
    float depth = 0;
};

// Where a river passes under the road: the stretch of road a bridge carries over it.
struct Bridge {
    float from = 0, to = 0; // metres along the road
    float surface = 0;      // the water's height under it
};

struct LevelGround {
    platform::meshes::Heightfield field; // centred on the world origin
    RoadPath road;
    // Metres from each grid point to the road's centre line (capped), for placing scenery.
    std::vector<float> roadDistance;
    std::vector<WaterBody> water;
    std::vector<Bridge> bridges;
    // Per grid point near water (its bed and banks): that water's surface; noWater elsewhere.
    std::vector<float> waterLevel;
    static constexpr float noWater = -1e9f;
    float distanceToRoad(float x, float z) const;
    float heightAt(float x, float z) const { return field.heightAt(x, z); }
    float waterLevelAt(float x, float z) const;
    // In the water or on its banks, less than `above` metres over the surface.
    bool wet(float x, float z, float above) const;
};

constexpr float maxRoadGrade = 0.075f; // rise per metre along the road
constexpr float roadDistanceCap = 60.0f;
// Metres from the road's centre line within which the land is the road's own: the asphalt,
// its verge and a little more, where the truck's wheels run. Water never changes it.
inline float roadGroundHalfWidth(float roadWidth) { return roadWidth * 0.5f + 2.5f; }

LevelGround buildGround(const LevelData& level);
// The two levels' land is made from the same terrain, road and water.
bool sameLand(const LevelData& a, const LevelData& b);
// The same land, built once for the level's terrain and road: the last few levels' are kept,
// so a level started again (or the next one and back) does not raise its hills anew.
std::shared_ptr<const LevelGround> groundOf(const LevelData& level);
// Starts building level `number`'s land on a worker thread, to be kept for groundOf (which
// waits for it if it is not done yet): the level map calls it when a level is chosen, three
// seconds before the gameplay scene needs it. Nothing happens for a level that is kept
// already, or whose file does not load (the scene reports that). The ground's detail texture
// is started on a worker too, if it is not painted yet, and the level's road and car meshes
// once its land is built (LevelPieces).
void prepareLevel(int number);

} // namespace game
