#pragma once
// The shape of a level's land: rolling hills with higher ground at the rim, a road whose
// climb is smoothed to what a loaded truck can pull, and the land brought level with the
// road under it and eased back to the hills beside it.
#include "scenes/level/LevelData.hpp"
#include "scenes/level/RoadPath.hpp"

#include <memory>

namespace game {

struct LevelGround {
    platform::meshes::Heightfield field; // centred on the world origin
    RoadPath road;
    // Metres from each grid point to the road's centre line (capped), for placing scenery.
    std::vector<float> roadDistance;
    float distanceToRoad(float x, float z) const;
    float heightAt(float x, float z) const { return field.heightAt(x, z); }
};

constexpr float maxRoadGrade = 0.075f; // rise per metre along the road
constexpr float roadDistanceCap = 60.0f;

LevelGround buildGround(const LevelData& level);
// The same land, built once for the level's terrain and road: the last few levels' are kept,
// so a level started again (or the next one and back) does not raise its hills anew.
std::shared_ptr<const LevelGround> groundOf(const LevelData& level);
// Starts building level `number`'s land on a worker thread, to be kept for groundOf (which
// waits for it if it is not done yet): the level map calls it when a level is chosen, three
// seconds before the gameplay scene needs it. Nothing happens for a level that is kept
// already, or whose file does not load (the scene reports that).
void prepareLevel(int number);

} // namespace game
