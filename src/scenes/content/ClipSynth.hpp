#pragma once
// The game's sounds, synthesized when first asked for (no sound files ship with the game).
// Clip names are what scenes and components look up with Audio::clip:
//   "engine"     diesel truck engine, a seamless 1 s loop; play it looped and set the pitch
//                from engine speed (0.6 idle .. 2.0 full revs; 1.0 is about 1000 rpm)
//   "horn"       truck air horn, 0.8 s
//   "click"      soft UI click, 40 ms
//   "log_thud"   a log hitting the ground
//   "crash"      metal crunch of a collision
//   "success"    short jingle for a completed level
//   "fail"       short sad jingle for a failed level
//   "menu_music" calm loop for the menus (27 s)
//   "game_music" upbeat loop for driving (32 s)
//   and the sound of each level's place: "breeze", "wind", "pine_wind", "rain" and the
//   birds' calls (AmbienceSynth.hpp)
// Loudness at volume 1 (RMS, dB below full scale): engine -15, horn -11, click -25 (short),
// log_thud -22 (short), crash -16, success -18, fail -16, both music loops -18. Peaks stay
// at or under 0.9, so several sounds at once mix with little clipping. A music volume of
// 0.6-0.7 under an engine at 0.5-0.7 keeps the truck in front.
#include "platform/Audio.hpp"

#include <string>
#include <vector>

namespace game::content {

class ClipSynth {
public:
    static constexpr int effectRate = 44100; // Hz, effects and the engine loop
    static constexpr int musicRate = 22050;  // Hz, music (content stays below 10 kHz)

    // Gives the audio service a maker for every clip above, so Audio::clip(name) finds it:
    // each is synthesized on its first lookup, once for the process while anyone holds it.
    // Called at start-up.
    static void registerMakers();
    // Starts making these clips on a worker thread, in this order, so that they are ready
    // (or nearly) when the first scene asks for them; a clip asked for before the worker
    // has reached it is made by the one asking. Unknown names are skipped.
    static void prepare(std::vector<std::string> names);
    // Waits for every clip prepare() started to be made. Called before the process exits:
    // a worker still synthesizing then would read tables that are already gone.
    static void finishPreparing();
    // Every clip above, synthesized now.
    static std::vector<platform::ClipRef> all();

    static platform::ClipRef engine();
    static platform::ClipRef horn();
    static platform::ClipRef click();
    static platform::ClipRef logThud();
    static platform::ClipRef crash();
    static platform::ClipRef success();
    static platform::ClipRef fail();
};

} // namespace game::content
