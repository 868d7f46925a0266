#pragma once
// The parts of a level's scenery that are plain data rather than objects: the road's surface,
// stretch by stretch in its four stand-ins, and the traffic's cars. prepareLevel has them made
// on a worker with the level's land, while the window opens or the level map waits; the
// level's build takes them, once, and makes its objects from them.
#include "platform/Rendering.hpp"
#include "scenes/level/LevelData.hpp"
#include "scenes/level/LevelGround.hpp"

#include <array>
#include <future>
#include <memory>
#include <vector>

namespace game {

struct LevelPieces {
    // The road's stretches: near, from the middle distance, afar and farthest off; the same
    // number of stretches in each.
    std::array<std::vector<platform::Mesh>, 4> road;
    std::vector<platform::Mesh> cars; // the traffic's, in the order the build places them
};

LevelPieces buildPieces(const LevelData& level, const LevelGround& ground);
// Starts building them on a worker, once `ground` is built.
void preparePieces(const LevelData& level, std::shared_future<std::shared_ptr<const LevelGround>> ground);
// The pieces prepared for this level, else built now. Prepared pieces are handed out once.
LevelPieces takePieces(const LevelData& level, const LevelGround& ground);

} // namespace game
