#pragma once
// What a level's rivers and lakes look like: their surfaces as flat meshes for the
// renderer's water material, and the water's colour for a look.
#include "scenes/level/LevelGround.hpp"
#include "scenes/level/LevelLook.hpp"

#include "platform/Rendering.hpp"

namespace game {

// A river's surface: a band along its course out past its edges (the banks rise out of it,
// so its rim is hidden in the land), rounded off under the banks at its two ends. It is
// clearer at the edges, where the water is shallow.
platform::Mesh riverSurface(const WaterBody& river);
// A lake's surface: its shore pushed out a little (under the banks) and filled.
platform::Mesh lakeSurface(const WaterBody& lake);
// The water's body colour for a look: the sky's colour deepened toward the woods' green;
// alpha is how much of the bed it hides.
glm::vec4 waterColor(const LevelLook& look);

} // namespace game
