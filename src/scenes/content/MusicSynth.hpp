#pragma once
// The two music loops, composed here as note lists and rendered when first asked for. Both
// repeat without a seam: every tail, echo and reverb wraps around into the start of the loop.
#include "platform/Audio.hpp"

namespace game::content {

class MusicSynth {
public:
    // "menu_music": 70 bpm in C major, eight bars (27.4 s): soft pad, bass, an electric
    // piano arpeggio and a flute-like melody with echo and a little room.
    static platform::ClipRef menuMusic();
    // "game_music": 120 bpm in A minor, sixteen bars (32 s): drums, a pumping bass, chord
    // stabs, a counter-riff in the first four bars and a lead melody over the rest.
    static platform::ClipRef gameMusic();
};

} // namespace game::content
