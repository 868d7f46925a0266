/*
 * Holds the fixed table of level looks, each a full set of light, sky, fog, ground and planting
 * values, and answers lookups in it. The table is built on the first lookup and then stays
 * unchanged, so the pointers and references handed out point straight into it. A caller can ask
 * for a look by its own name, which may fail, or by a level's mood, which falls back to noon. Both
 * ways end in the same search by name, so the name strings set here are the keys that tie the
 * table to the lookups.
 */
#include "scenes/level/LevelLook.hpp"

namespace game {

namespace {

// Each look starts as a copy of base and sets only what differs, so a field it leaves out keeps
// LevelLook's default. push_back stores a copy, so a field must be set before that call to reach
// the table. The order of the calls is the order lookNames reports.
std::vector<LevelLook> makeLooks() {
    std::vector<LevelLook> looks;
    LevelLook base;

    // Noon: clear summer day over mixed woods.
    LevelLook noon = base;
    // Noon changes nothing but its name, so it shows LevelLook's defaults as they are. Changing a
    // default there changes noon and also every other look that doesn't set that field.
    noon.name = "noon";
    looks.push_back(noon);

    // Spring meadow at morning: low warm sun, fresh green, birch groves.
    LevelLook spring = base;
    spring.standsPer100m = 8;
    spring.name = "spring";
    // The vector points downwards (negative y) and isn't of unit length. Its slope gives the sun's
    // height: 0.42 down against about 0.72 across is roughly 30 degrees above the horizon.
    spring.sunDirection = {0.6f, -0.42f, 0.4f};
    spring.sunColor = {1.0f, 0.90f, 0.74f};
    spring.skyTop = {0.36f, 0.56f, 0.86f};
    spring.skyHorizon = {0.96f, 0.86f, 0.74f};
    spring.fogColor = {0.90f, 0.86f, 0.80f};
    spring.cloudCover = 0.25f;
    spring.cloudColor = {1.0f, 0.95f, 0.90f};
    spring.ridgeColor = {0.62f, 0.66f, 0.74f};
    spring.forestColor = {0.32f, 0.42f, 0.30f};
    spring.forestHeight = 0.012f;
    spring.grass = {0.42f, 0.66f, 0.26f};
    spring.grassPatch = {0.60f, 0.70f, 0.30f};
    spring.pineShare = 0.15f;
    spring.leaves = {0.48f, 0.70f, 0.28f};
    spring.bark = {0.90f, 0.88f, 0.82f};
    spring.bushesPerTree = 0.4f;
    spring.logPilesPerKm = 3;
    looks.push_back(spring);

    // Logging road through pine forest at noon: dense dark stands, needle-brown ground.
    LevelLook pines = base;
    pines.standsPer100m = 45;
    pines.name = "pines";
    pines.sound = PlaceSound::pineWind;
    // Sun, sky and fog colours aren't set for this look, so apart from the cloud cover its light
    // is the same as noon's.
    pines.cloudCover = 0.35f;
    pines.forestHeight = 0.03f;
    pines.forestColor = {0.10f, 0.20f, 0.15f};
    pines.grass = {0.28f, 0.44f, 0.22f};
    pines.grassPatch = {0.40f, 0.36f, 0.22f};
    pines.dirt = {0.45f, 0.34f, 0.24f};
    pines.pineShare = 0.9f;
    pines.needles = {0.12f, 0.32f, 0.18f};
    pines.treeFactor = 1.3f;
    pines.logPilesPerKm = 12;
    pines.bushesPerTree = 0.6f;
    looks.push_back(pines);

    // River valley: lush, blue air, high fair-weather clouds.
    LevelLook valley = base;
    valley.standsPer100m = 25;
    valley.name = "valley";
    valley.sunDirection = {-0.3f, -0.75f, 0.45f};
    valley.skyTop = {0.24f, 0.48f, 0.84f};
    valley.skyHorizon = {0.74f, 0.86f, 0.94f};
    valley.fogColor = {0.70f, 0.80f, 0.88f};
    valley.cloudCover = 0.45f;
    valley.ridgeHeight = 0.08f;
    valley.ridgeColor = {0.44f, 0.54f, 0.68f};
    valley.grass = {0.26f, 0.54f, 0.26f};
    valley.grassPatch = {0.34f, 0.62f, 0.34f};
    valley.pineShare = 0.45f;
    valley.leaves = {0.24f, 0.50f, 0.22f};
    valley.bushesPerTree = 0.8f;
    looks.push_back(valley);

    // Autumn hills in the evening: gold grass, orange and red crowns, long low light.
    LevelLook autumn = base;
    autumn.standsPer100m = 35;
    autumn.name = "autumn";
    autumn.sunDirection = {-0.7f, -0.30f, -0.3f};
    autumn.sunColor = {1.0f, 0.72f, 0.46f};
    autumn.ambient = {0.42f, 0.38f, 0.44f};
    autumn.skyTop = {0.26f, 0.34f, 0.62f};
    autumn.skyHorizon = {0.98f, 0.66f, 0.44f};
    autumn.fogColor = {0.86f, 0.64f, 0.52f};
    autumn.cloudCover = 0.35f;
    autumn.cloudColor = {0.95f, 0.70f, 0.62f};
    autumn.ridgeColor = {0.50f, 0.40f, 0.48f};
    autumn.ridgeHeight = 0.06f;
    autumn.forestColor = {0.36f, 0.26f, 0.20f};
    autumn.grass = {0.56f, 0.54f, 0.26f};
    autumn.grassPatch = {0.66f, 0.52f, 0.24f};
    autumn.dirt = {0.55f, 0.40f, 0.26f};
    autumn.pineShare = 0.25f;
    autumn.leaves = {0.86f, 0.44f, 0.14f};
    looks.push_back(autumn);

    // Overcast pine country: flat grey light, low cloud, closer haze.
    LevelLook grey = base;
    grey.standsPer100m = 50;
    // Lookups go by this string, not by the variable's name: lookForMood asks for "overcast".
    grey.name = "overcast";
    grey.sound = PlaceSound::wind;
    grey.sunColor = {0.78f, 0.80f, 0.84f};
    grey.ambient = {0.55f, 0.57f, 0.60f};
    grey.skyTop = {0.55f, 0.60f, 0.66f};
    grey.skyHorizon = {0.78f, 0.80f, 0.82f};
    grey.fogColor = {0.74f, 0.76f, 0.78f};
    grey.shadowSoftness = 0.75f;
    // Fog start and end are set as a pair, with start below end. Here the span is 560, against 330
    // in the rain look and 680 at dusk.
    grey.fogStart = 90;
    grey.fogEnd = 650;
    grey.cloudCover = 0.85f;
    grey.cloudColor = {0.70f, 0.72f, 0.76f};
    grey.ridgeColor = {0.58f, 0.62f, 0.66f};
    grey.forestColor = {0.30f, 0.36f, 0.34f};
    grey.forestHeight = 0.025f;
    grey.grass = {0.30f, 0.46f, 0.28f};
    grey.grassPatch = {0.36f, 0.44f, 0.30f};
    grey.pineShare = 0.85f;
    grey.treeFactor = 1.3f;
    looks.push_back(grey);

    // Mountain pass at morning: bare rock and scree, thin grass, high ridges, few trees.
    LevelLook pass = base;
    pass.standsPer100m = 15;
    pass.name = "pass";
    pass.sound = PlaceSound::wind;
    pass.sunDirection = {0.5f, -0.5f, 0.5f};
    pass.sunColor = {1.0f, 0.93f, 0.82f};
    pass.skyTop = {0.20f, 0.42f, 0.80f};
    pass.skyHorizon = {0.80f, 0.86f, 0.92f};
    pass.fogColor = {0.80f, 0.84f, 0.90f};
    pass.cloudCover = 0.3f;
    pass.ridgeHeight = 0.13f;
    pass.ridgeColor = {0.56f, 0.60f, 0.70f};
    pass.forestHeight = 0.0f;
    pass.grass = {0.40f, 0.50f, 0.30f};
    pass.grassPatch = {0.52f, 0.52f, 0.44f};
    pass.dirt = {0.52f, 0.48f, 0.42f};
    pass.rock = {0.58f, 0.56f, 0.54f};
    pass.pineShare = 0.95f;
    pass.treeFactor = 0.7f;
    pass.bushesPerTree = 0.3f;
    pass.extraRocks = 4.0f;
    looks.push_back(pass);

    // Rain in dark forest: low grey light, thick fog, black-green pines.
    LevelLook rain = base;
    rain.standsPer100m = 60;
    rain.name = "rain";
    rain.sound = PlaceSound::rain;
    rain.sunDirection = {-0.2f, -0.9f, 0.2f};
    rain.sunColor = {0.52f, 0.56f, 0.60f};
    rain.ambient = {0.42f, 0.45f, 0.48f};
    rain.skyTop = {0.36f, 0.40f, 0.44f};
    rain.skyHorizon = {0.56f, 0.60f, 0.62f};
    rain.fogColor = {0.50f, 0.54f, 0.56f};
    rain.shadowSoftness = 1.0f;
    rain.fogStart = 30;
    rain.fogEnd = 360;
    rain.cloudCover = 1.0f;
    rain.cloudColor = {0.44f, 0.47f, 0.50f};
    rain.ridgeHeight = 0.0f;
    rain.forestHeight = 0.03f;
    rain.forestColor = {0.30f, 0.34f, 0.34f};
    // The rain itself and the rain sound are separate fields, and neither is derived from the
    // other here, so a wet look has to set both.
    rain.rain = true;
    rain.grass = {0.20f, 0.34f, 0.20f};
    rain.grassPatch = {0.26f, 0.30f, 0.20f};
    rain.dirt = {0.34f, 0.28f, 0.22f};
    rain.pineShare = 0.9f;
    rain.needles = {0.08f, 0.24f, 0.14f};
    rain.treeFactor = 1.5f;
    rain.logPilesPerKm = 10;
    rain.bushesPerTree = 0.8f;
    looks.push_back(rain);

    // Dusk over high country: the sun on the rim, violet sky, bronze grass, dark ridges.
    LevelLook dusk = base;
    dusk.standsPer100m = 30;
    dusk.name = "dusk";
    dusk.sound = PlaceSound::wind;
    // The lowest sun in the table: 0.16 down against about 0.83 across is roughly 11 degrees above
    // the horizon.
    dusk.sunDirection = {-0.75f, -0.16f, -0.35f};
    dusk.sunColor = {1.0f, 0.60f, 0.36f};
    dusk.ambient = {0.36f, 0.34f, 0.46f};
    dusk.skyTop = {0.18f, 0.20f, 0.44f};
    dusk.skyHorizon = {0.96f, 0.56f, 0.40f};
    dusk.fogColor = {0.70f, 0.50f, 0.50f};
    dusk.fogStart = 120;
    dusk.fogEnd = 800;
    dusk.cloudCover = 0.3f;
    dusk.cloudColor = {0.90f, 0.52f, 0.48f};
    dusk.ridgeHeight = 0.09f;
    dusk.ridgeColor = {0.32f, 0.28f, 0.42f};
    dusk.forestColor = {0.16f, 0.16f, 0.22f};
    dusk.grass = {0.46f, 0.48f, 0.26f};
    dusk.grassPatch = {0.56f, 0.46f, 0.28f};
    dusk.pineShare = 0.75f;
    dusk.extraRocks = 2.0f;
    looks.push_back(dusk);
    return looks;
}

const std::vector<LevelLook>& looks() {
    // A function-local static is built once, on first use, even if several threads arrive
    // together. The vector is const, so it never reallocates and the addresses of its elements
    // stay valid until the program exits.
    static const std::vector<LevelLook> all = makeLooks();
    return all;
}

} // namespace

// Compares whole names, case included, and returns the first match, so a second look with the same
// name could never be found. The caller doesn't own the result and must not delete it.
const LevelLook* findLook(std::string_view name) {
    for (const LevelLook& l : looks())
        if (l.name == name) return &l;
    // Null means no look has that name, so a caller passing a name from outside has to check for
    // it.
    return nullptr;
}

// Returns copies in table order, starting with "noon", which the caller may keep or change freely.
std::vector<std::string> lookNames() {
    std::vector<std::string> names;
    for (const LevelLook& l : looks()) names.push_back(l.name);
    return names;
}

// "morning" gives spring, "evening" gives autumn and "overcast" the look of that name; "noon" and
// any unknown mood give noon. The other looks, such as "pines" or "dusk", can be reached only by
// name through findLook.
const LevelLook& lookForMood(std::string_view mood) {
    const char* name = mood == "morning" ? "spring" : mood == "evening" ? "autumn" : mood == "overcast" ? "overcast" : "noon";
    // The result is dereferenced without a null check, which relies on makeLooks containing
    // "spring", "autumn", "overcast" and "noon". Renaming or removing one of these means changing
    // the mapping above too.
    return *findLook(name);
}

} // namespace game
