#pragma once
// How a level looks: its light and weather, the sky's clouds and horizon, the ground's colours
// and the woods' mix and density. A level file names its look ("look": "spring", ...); one
// without a look gets the one its mood stands for.
#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace game {

// What the place sounds like under the engine: birdsong over a light breeze, wind over open
// country, wind in the tops of the pines, or rain.
enum class PlaceSound { birds, wind, pineWind, rain };

struct LevelLook {
    std::string name;
    // Light and air.
    glm::vec3 sunDirection{-0.4f, -0.8f, -0.35f}; // the way the light travels (normalised on use)
    glm::vec3 sunColor{1.0f, 0.96f, 0.88f};
    glm::vec3 ambient{0.42f, 0.46f, 0.52f};
    glm::vec3 skyTop{0.30f, 0.52f, 0.85f};
    glm::vec3 skyHorizon{0.78f, 0.86f, 0.95f};
    glm::vec3 fogColor{0.75f, 0.83f, 0.92f};
    float fogStart = 150, fogEnd = 900;
    // 0: a clear sun's crisp shadows; 1: under a cloud deck, faint shadows with blurred edges.
    float shadowSoftness = 0.0f;
    // The sky's clouds and horizon.
    glm::vec3 cloudColor{0.96f, 0.96f, 0.97f};
    float cloudCover = 0.3f;
    glm::vec3 ridgeColor{0.50f, 0.58f, 0.70f};
    float ridgeHeight = 0.05f; // radians above the horizon
    glm::vec3 forestColor{0.16f, 0.26f, 0.20f};
    float forestHeight = 0.018f;
    bool rain = false;
    PlaceSound sound = PlaceSound::birds;
    // The ground: grass in two tones that patch over each other, dry ground, rock, and the
    // gravel verge beside the asphalt.
    glm::vec3 grass{0.33f, 0.56f, 0.24f}, grassPatch{0.45f, 0.60f, 0.26f};
    glm::vec3 dirt{0.50f, 0.40f, 0.28f}, rock{0.48f, 0.47f, 0.45f}, verge{0.56f, 0.52f, 0.46f};
    // The woods: the share of pines among the trees, the leaves and bark of the broadleaves
    // (white bark: birches), how many more trees than the file asks for, undergrowth per tree.
    float pineShare = 0.6f;
    glm::vec3 leaves{0.30f, 0.55f, 0.20f}, bark{0.42f, 0.28f, 0.16f}, needles{0.16f, 0.40f, 0.22f};
    float treeFactor = 1.0f;
    float bushesPerTree = 0.5f;
    float extraRocks = 1.0f; // rocks: times the file's count
    float standsPer100m = 20.0f; // trees tried per 100 m of road in the stands along it
    float logPilesPerKm = 6.0f; // felled logs and stacked piles at the edge of the woods
};

// The named look, or nullptr.
const LevelLook* findLook(std::string_view name);
// Every look's name, for the level file's check.
std::vector<std::string> lookNames();
// The look of a level with this mood ("morning", "noon", "evening", "overcast") and no look.
const LevelLook& lookForMood(std::string_view mood);

} // namespace game
