#include "scenes/content/MusicSynth.hpp"

#include "scenes/content/ClipSynth.hpp"
#include "platform/audio/Synth.hpp"

#include <algorithm>
#include <array>

namespace game::content {
using namespace platform;
using namespace platform::synth;

namespace {

struct Step {
    float note; // MIDI number; 0 is a rest
    float length; // in grid units (beats for the menu, eighths for the game)
};

using Chord = std::vector<float>;

constexpr float musicRms = 0.125f; // -18 dBFS: both loops equally loud, under the effects

// Plays a melody line on a grid, each note held for `legato` of its length.
void addLine(LoopBuffer& out, const WaveTable& wave, const Envelope& env, const std::vector<Step>& line,
             float start, float unit, float amp, float legato, float vibratoDepth) {
    float t = start;
    for (const Step& s : line) {
        if (s.note > 0)
            addNote(out, wave, env, {t, s.length * unit * legato, midiToHz(s.note), amp, 5.0f, vibratoDepth});
        t += s.length * unit;
    }
}

// Adds `in` into `out`, repeated: a backing that loops every few bars is rendered once and
// tiled (its tails already wrap within its own loop).
void mixInto(LoopBuffer& out, const LoopBuffer& in, float gain) {
    const std::size_t n = in.data.size();
    for (std::size_t first = 0; first < out.data.size(); first += n) {
        const std::size_t count = std::min(n, out.data.size() - first);
        float* o = out.data.data() + first;
        const float* x = in.data.data();
        for (std::size_t i = 0; i < count; ++i) o[i] += gain * x[i];
    }
}

} // namespace

ClipRef MusicSynth::menuMusic() {
    constexpr float beat = 60.0f / 70.0f, bar = 4 * beat;
    constexpr int bars = 8, backingBars = 4;
    const int rate = ClipSynth::musicRate;
    LoopBuffer out(rate, int(std::lround(bars * bar * rate)));
    LoopBuffer backing(rate, out.length() * backingBars / bars);
    // Pad and piano are soft (their top harmonics stay under 5.5 kHz) and sit in a room: both
    // render at half rate, room included, and are upsampled into the backing.
    LoopBuffer soft(rate / 2, backing.length() / 2);
    const std::array<Chord, backingBars> chords{{{60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}}};
    constexpr std::array<float, backingBars> roots{48, 45, 41, 43}; // C3 A2 F2 G2: heard on small speakers

    const WaveTable padWave(sawHarmonics(8, 1.7f));
    const WaveTable bassWave({1.0f, 0.5f, 0.22f, 0.08f});
    const WaveTable pianoWave({1.0f, 0.45f, 0.15f, 0.07f, 0.03f});
    const WaveTable fluteWave({1.0f, 0.14f, 0.07f});
    const Envelope pad{0.7f, 1.2f, 0.8f, 0.9f};
    const Envelope bass{0.02f, 0.7f, 0.45f, 0.2f};
    const Envelope piano{0.003f, 0.45f, 0.0f, 0.3f};
    const Envelope flute{0.05f, 0.6f, 0.65f, 0.22f};

    for (int b = 0; b < backingBars; ++b) {
        const float t = float(b) * bar;
        const Chord& c = chords[std::size_t(b)];
        for (float n : c) addNote(soft, padWave, pad, {t, bar, midiToHz(n), 0.055f, 0, 0, 7.0f});
        for (int h = 0; h < 2; ++h)
            addNote(backing, bassWave, bass, {t + float(h) * 2 * beat, 1.7f * beat, midiToHz(roots[std::size_t(b)]), 0.25f});
        const std::array<float, 8> arp{c[0], c[1], c[2], c[3], c[0] + 12, c[3], c[2], c[1]};
        for (int e = 0; e < 8; ++e)
            addNote(soft, pianoWave, piano, {t + float(e) * beat / 2, 0.35f, midiToHz(arp[std::size_t(e)] + 12), 0.065f});
    }
    roomLoop(soft, soft, 0.35f);
    mixHalfRate(backing, soft);

    const std::vector<Step> melody{
        {76, 1.5f}, {74, 0.5f}, {72, 1}, {67, 1}, {69, 1.5f}, {72, 0.5f}, {76, 2},
        {77, 1},    {76, 1},    {72, 1}, {69, 1}, {71, 1.5f}, {72, 0.5f}, {74, 2},
        {76, 1},    {79, 1},    {76, 1}, {72, 1}, {72, 1.5f}, {71, 0.5f}, {69, 2},
        {77, 1},    {81, 1},    {74, 1}, {72, 1}, {71, 2},    {67, 1},    {0, 1}};
    // The melody alone first, so its echo can be made in place; then the backing under it.
    addLine(out, fluteWave, flute, melody, 0.0f, beat, 0.16f, 0.92f, 0.004f);
    echoLoop(out, out, 0.75f * beat, 0.35f, 0.3f);
    mixInto(out, backing, 1.0f);
    return toClip("menu_music", out, 0.9f, musicRms);
}

ClipRef MusicSynth::gameMusic() {
    constexpr float beat = 0.5f, eighth = beat / 2, bar = 4 * beat;
    constexpr int bars = 16, backingBars = 4;
    const int rate = ClipSynth::musicRate;
    LoopBuffer out(rate, int(std::lround(bars * bar * rate)));
    LoopBuffer backing(rate, out.length() * backingBars / bars);
    Noise noise(0x6A3Eu);
    const std::array<Chord, backingBars> chords{{{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}};
    constexpr std::array<float, backingBars> roots{45, 41, 48, 43};
    constexpr std::array<float, 8> bassSteps{0, 0, 12, 0, 0, 12, 0, 7};

    const WaveTable bassWave(squareHarmonics(9, 1.25f));
    const WaveTable stabWave(sawHarmonics(12, 1.1f));
    const WaveTable pluckWave({1.0f, 0.5f, 0.3f, 0.15f, 0.08f});
    const WaveTable leadWave(squareHarmonics(9, 1.05f));
    const Envelope bass{0.005f, 0.15f, 0.4f, 0.05f};
    const Envelope stab{0.004f, 0.12f, 0.0f, 0.08f};
    const Envelope pluck{0.003f, 0.2f, 0.0f, 0.12f};
    const Envelope lead{0.012f, 0.3f, 0.6f, 0.08f};

    for (int b = 0; b < backingBars; ++b) {
        const float t = float(b) * bar;
        const Chord& c = chords[std::size_t(b)];
        const std::array<float, 4> tones{c[0], c[1], c[2], c[0] + 12};
        constexpr std::array<int, 8> riff{0, 1, 2, 3, 2, 1, 2, 3};
        for (int e = 0; e < 8; ++e) {
            const float te = t + float(e) * eighth;
            if (e % 2 == 0) { // kick on every beat
                addPing(backing, te, 150.0f, 48.0f, 0.75f, 0.055f);
                addNoiseBurst(backing, noise, te, 0.15f, 0.0003f, 0.002f, 1500.0f, 6000.0f);
            }
            if (e == 2 || e == 6) { // snare on two and four
                addNoiseBurst(backing, noise, te, 0.42f, 0.0008f, 0.055f, 350.0f, 7000.0f);
                addPing(backing, te, 210.0f, 180.0f, 0.3f, 0.03f);
            }
            addNoiseBurst(backing, noise, te, e % 2 ? 0.16f : 0.08f, 0.0004f, 0.014f, 5500.0f, 10500.0f);
            addNote(backing, bassWave, bass, {te, 0.21f, midiToHz(roots[std::size_t(b)] + bassSteps[std::size_t(e)]), 0.2f});
            if (e % 2 == 1)
                for (float n : c) addNote(backing, stabWave, stab, {te, 0.1f, midiToHz(n), 0.035f, 0, 0, 9.0f});
            // The counter-riff opens the loop, before the lead comes in.
            addNote(out, pluckWave, pluck, {te, 0.18f, midiToHz(tones[std::size_t(riff[std::size_t(e)])] + 12), 0.07f});
        }
    }
    const std::vector<Step> melody{
        {76, 2}, {81, 2}, {79, 1}, {76, 1}, {74, 1}, {76, 1}, // bar 5
        {72, 2}, {74, 1}, {76, 1}, {77, 2}, {76, 1}, {74, 1},
        {76, 2}, {79, 2}, {84, 2}, {83, 1}, {79, 1},
        {74, 3}, {71, 1}, {67, 2}, {0, 2},
        {81, 2}, {84, 1}, {83, 1}, {81, 2}, {76, 2}, // bar 9
        {77, 2}, {81, 1}, {79, 1}, {77, 2}, {72, 2},
        {76, 1}, {79, 1}, {84, 1}, {79, 1}, {76, 2}, {79, 2},
        {83, 2}, {81, 1}, {79, 1}, {74, 4},
        {76, 1}, {76, 1}, {81, 2}, {79, 1}, {81, 1}, {83, 2}, // bar 13
        {84, 3}, {81, 1}, {77, 2}, {81, 2},
        {79, 2}, {76, 1}, {79, 1}, {84, 2}, {88, 2},
        {86, 2}, {83, 2}, {79, 2}, {0, 2}};
    // Riff and lead alone in `out` first, so their echo can be made in place.
    addLine(out, leadWave, lead, melody, 4 * bar, eighth, 0.1f, 0.85f, 0.005f);
    echoLoop(out, out, 1.5f * eighth, 0.3f, 0.25f);
    mixInto(out, backing, 1.0f);
    return toClip("game_music", out, 0.9f, musicRms);
}

} // namespace game::content
