#pragma once
// The colours of the game's models, beside the engine's palette of ground and road colours.
#include "platform/Meshes.hpp"

namespace game::content::colors {

using namespace platform::meshes::colors;

inline constexpr glm::vec4 bark{0.42f, 0.28f, 0.16f, 1.0f};
inline constexpr glm::vec4 wood{0.82f, 0.66f, 0.44f, 1.0f};
inline constexpr glm::vec4 pine{0.16f, 0.40f, 0.22f, 1.0f};
inline constexpr glm::vec4 leaves{0.30f, 0.55f, 0.20f, 1.0f};
inline constexpr glm::vec4 tyre{0.10f, 0.10f, 0.11f, 1.0f};
inline constexpr glm::vec4 rim{0.70f, 0.70f, 0.72f, 1.0f};
inline constexpr glm::vec4 glass{0.25f, 0.35f, 0.45f, 1.0f};
inline constexpr glm::vec4 steel{0.35f, 0.36f, 0.38f, 1.0f};
inline constexpr glm::vec4 red{0.80f, 0.12f, 0.10f, 1.0f};

} // namespace game::content::colors
