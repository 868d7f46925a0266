#pragma once
// The ground's detail texture: one small square that tiles seamlessly, its four channels the
// close-up grain of four surfaces (red: grass blades and clumps, green: dirt with pebbles,
// blue: gravel stones, alpha: asphalt with fine grit, cracks and tar patches). Each channel
// averages one half, so the renderer can multiply a face's colour by twice its value and the
// level's colouring stays as it was on average. Painted once per process, on a worker.
#include "platform/Textures.hpp"

#include <cstdint>
#include <vector>

namespace game::content {

inline constexpr int groundDetailSize = 256; // texels per side

// The texture's pixels (RGBA, size x size), the same for the same size and seed.
std::vector<std::uint8_t> paintGroundDetail(int size = groundDetailSize, std::uint32_t seed = 1);

// Starts painting the process's detail texture on a worker, if it is not painted or under way.
void prepareGroundDetail();
// The texture (named "ground detail"), painted when first drawn. While the worker that
// prepareGroundDetail started is still at it, the texture has no pixels yet (the ground is
// drawn plain); with no worker started it is painted there and then.
platform::TextureId groundDetailTexture();

} // namespace game::content
