#pragma once
// The parts of a level's scenery that are plain data rather than objects: the road's surface,
// stretch by stretch in its four stand-ins, and the meshes of the traffic's cars, the parked
// wrecks and the crossings' tractor. prepareLevel has them made on a worker with the level's
// land, while the window opens or the level map waits; the level's build takes them, once,
// and makes its objects from them.
#include "platform/Rendering.hpp"
#include "scenes/level/LevelData.hpp"
#include "scenes/level/LevelGround.hpp"

#include <array>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace game {

struct LevelPieces {
    // The road's stretches: near, from the middle distance, afar and farthest off; the same
    // number of stretches in each.
    std::array<std::vector<platform::Mesh>, 4> road;
    std::vector<platform::Mesh> cars;                      // the traffic's, by their index
    std::map<std::pair<int, bool>, platform::Mesh> wrecks; // by car kind and rust
    std::optional<platform::Mesh> brokenDownTruck, tractor;
};

LevelPieces buildPieces(const LevelData& level, const LevelGround& ground);
// Starts building them on a worker, once `ground` is built.
void preparePieces(const LevelData& level, std::shared_future<std::shared_ptr<const LevelGround>> ground);
// The pieces prepared for this level's land, else its road built now and the rest left to
// the calls below. Prepared pieces are handed out once.
LevelPieces takePieces(const LevelData& level, const LevelGround& ground);

// The traffic's car `index`, a wreck of car `kind`, rusty or faded, the broken-down truck and
// the crossings' tractor: each the one in `pieces` (taken out of it), or one made now.
platform::Mesh takeCar(LevelPieces& pieces, int index);
platform::Mesh takeWreck(LevelPieces& pieces, int kind, bool rusty);
platform::Mesh takeBrokenDownTruck(LevelPieces& pieces);
platform::Mesh takeTractor(LevelPieces& pieces);

} // namespace game
