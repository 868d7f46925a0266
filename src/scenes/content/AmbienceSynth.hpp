#pragma once
// The sound of the places the levels lie in, synthesized when first asked for. Beds are
// seamless loops meant to play quietly and steadily under the engine; birds are short calls
// that a level plays at random times. Clip names (for Audio::clip):
//   "breeze"       a light breeze under birdsong, 4 s loop
//   "wind"         wind over open country, a low whoosh with a howl that swells, 6 s loop
//   "pine_wind"    wind in the tops of pines, a soft airy wash, 6 s loop
//   "rain"         steady rain: a hiss, dense patter on leaves and ground, drips, 4 s loop
//   "bird_chirps", "bird_trill", "bird_whistle", "bird_warble", "bird_tsweet",
//   "bird_cuckoo"  birds' calls, 0.3 to 1.8 s
// Beds are mono, at the mixer's rate (44.1 kHz) or, where nothing is left above a few kHz
// (wind and breeze: 40-50 dB down by 11 kHz), at half of it, so a level holds 0.18-0.35 MB of
// bed; each call is at most 160 kB. Loudness at volume 1: beds -16 to -21 dB RMS, calls peak at 0.8.
// The same seed gives the same samples.
#include "platform/Audio.hpp"

#include <array>
#include <cstdint>

namespace game::content {

class AmbienceSynth {
public:
    static constexpr int rate = 44100; // Hz, the mixer's own, so nothing is resampled
    static constexpr int darkRate = 22050; // Hz, the dark beds: a loop plays at any rate

    static platform::ClipRef breeze(std::uint32_t seed = 0xB4EE2Eu);
    static platform::ClipRef wind(std::uint32_t seed = 0x3A1D5u);
    static platform::ClipRef pineWind(std::uint32_t seed = 0x9113Eu);
    static platform::ClipRef rain(std::uint32_t seed = 0x4A13u);

    enum class Call { chirps, trill, whistle, warble, tsweet, cuckoo };
    static constexpr std::array<Call, 6> calls{Call::chirps, Call::trill, Call::whistle,
                                               Call::warble, Call::tsweet, Call::cuckoo};
    static const char* callName(Call c);
    static platform::ClipRef bird(Call c, std::uint32_t seed = 0xB12Du);
};

} // namespace game::content
