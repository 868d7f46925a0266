#pragma once
// The game's load and scenery: logs, stakes, trees, rocks, road posts, signs and the finish
// arch, built from the engine's mesh primitives. Axes and units as in platform/Meshes.hpp.
#include "platform/Meshes.hpp"

#include <cstdint>
#include <vector>

namespace game::content {

// ---- load ----
// A log along z, centred on the origin: bark sides, pale cut ends.
platform::Mesh log(float length, float radius, int segments = 8);
// A vertical stake, foot at the origin.
platform::Mesh stake(float height, float thickness = 0.12f);

// ---- scenery ----
// Trees stand on the origin. seed varies the shape a little; share a few variants.
platform::Mesh pineTree(float height, std::uint32_t seed = 0);
platform::Mesh broadleafTree(float height, std::uint32_t seed = 0);
platform::Mesh rock(float size, std::uint32_t seed = 0);
// A white road-edge post with a red reflector, foot at the origin, 1.1 m tall.
platform::Mesh roadPost();
enum class SignKind { CurveLeft, CurveRight, Warning, Stop, Finish };
// A sign on a pole, foot at the origin, facing -z (towards a driver coming along +z).
platform::Mesh roadSign(SignKind kind);
// Logs stacked in a pyramid of `rows` rows (the lowest holds `rows` logs), along z, on the
// origin; seed varies the lengths a little.
platform::Mesh logPile(int rows, float length, float radius, std::uint32_t seed = 0);
// A felled log on the ground, its stump beside it.
platform::Mesh felledLog(float length, std::uint32_t seed = 0);
// A yellow wheeled log loader with its boom raised over a pile, facing +z, on the origin.
platform::Mesh logLoader();
// A sawmill: an open-sided shed with a pitched roof over a saw line, a chimney, on the
// origin, about 24 m along z by 12 m across.
platform::Mesh sawmill();
// Two pillars and a chequered banner spanning `width` across x, foot on the origin.
platform::Mesh finishArch(float width, float height = 5.0f);
// The sides of a road bridge over water, in world coordinates along the road: on each side
// a concrete deck edge with a kerbed footway from `inner` to `outer` metres off the centre
// line, a wooden railing on it, piers under its outer edge down to `footY` every 8 m or so, and a
// wing wall at each end. `centre` runs along the road's centre line (y: the road's
// surface) with the road's right at each point in `right`.
platform::Mesh bridge(const std::vector<glm::vec3>& centre, const std::vector<glm::vec3>& right, float inner,
                      float outer, float footY);
// A clump of reeds about `height` tall, foot on the origin.
platform::Mesh reeds(float height, std::uint32_t seed = 0);

} // namespace game::content
