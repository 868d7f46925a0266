#pragma once
// The sound of the place a level lies in, quiet under the engine: a bed that loops (a light
// breeze, wind, wind in the pines, rain) and swells and eases at random, and in the birdsong
// places birds calling at random times, near and far. Its clips are made after the level's
// first frame, one a frame, so they add nothing to the level's load. Its sources are plain
// ones, like the engine's: the listener pause (sound off, a pause, the level's end) and a
// full-screen ad hold them, and they stop with the scene.
#include "scenes/level/LevelLook.hpp"
#include "platform/Audio.hpp"
#include "platform/GameObject.hpp"

#include <cstdint>
#include <random>
#include <vector>

namespace game {

class LevelAmbience : public platform::Component {
public:
    PlaceSound sound = PlaceSound::birds;
    platform::Ref<platform::AudioSource> bed;   // loops the bed; set by the scene builder
    platform::Ref<platform::AudioSource> birds; // plays the calls
    float birdVolume = 0.1f;                    // 0..1; a call plays at 0.3 to 1 of it
    float birdGapMin = 1.0f, birdGapMax = 6.0f; // seconds of game time between two calls
    std::uint32_t seed = 1;                     // the same calls at the same moments each run
    float fadeIn = 2.0f;                        // seconds the bed takes to come up at the start

    // The bed's clip and its loudness for a place (volume 0..1, the share of it that swells,
    // the pitch's swing with the swells).
    struct Bed {
        const char* clip;
        float volume, swell, pitchSwing;
    };
    static Bed bedFor(PlaceSound s);

    bool ready() const { return ready_; } // every clip made and the bed started
    int callsPlayed() const { return calls_; }

    void update() override;

private:
    bool makeNextClip(); // true once nothing is left to make
    void swellBed(float dt);
    void callNow();

    int updates_ = 0;
    bool ready_ = false;
    std::vector<platform::ClipRef> callClips_; // made one a frame after the bed
    std::mt19937 rng_{1};
    float untilCall_ = 0, swell_ = 0.5f, swellTarget_ = 0.5f, untilSwell_ = 0, faded_ = 0;
    int lastCall_ = -1, calls_ = 0;
};

} // namespace game
