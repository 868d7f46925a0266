#pragma once
// Small building blocks for the synthesized sounds: oscillators read from
// band-limited wave tables, envelopes, noise, filters and a circular mix buffer whose note
// tails wrap around, so that music and engine loops repeat without a seam. Everything
// works on float samples in [-1, 1] and is cheap enough to render every clip in a few ms.
#include "platform/Audio.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

namespace platform::synth {

constexpr float twoPi = 6.28318530718f;

inline float midiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// xorshift32: the same sounds on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 0x9E3779B9u) : s_(seed ? seed : 1u) {}
    float next() { // uniform in [-1, 1)
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return float(std::int32_t(s_)) * (1.0f / 2147483648.0f);
    }
    float uniform(float lo, float hi) { return lo + (next() * 0.5f + 0.5f) * (hi - lo); }

private:
    std::uint32_t s_;
};

// One period of a waveform given by its harmonic amplitudes (index 0 = fundamental), read
// without interpolation: at 8192 entries the phase error stays near -70 dB, under what the
// 16-bit clips and the mix let through, at a third of the cost of interpolating.
class WaveTable {
public:
    static constexpr int bits = 13;
    static constexpr int size = 1 << bits;
    explicit WaveTable(const std::vector<float>& harmonics);
    // phase as a 32-bit fraction of a cycle (wraps by itself)
    float at(std::uint32_t phase) const { return t_[phase >> (32 - bits)]; }

private:
    std::vector<float> t_;
};

// A phase accumulator in 32-bit fractions of a cycle.
struct Osc {
    std::uint32_t phase = 0, inc = 0;
    static std::uint32_t increment(float cyclesPerSample) {
        return std::uint32_t(std::int64_t(double(cyclesPerSample) * 4294967296.0));
    }
    Osc() = default;
    Osc(float startPhase, float cyclesPerSample)
        : phase(increment(startPhase)), inc(increment(cyclesPerSample)) {}
    std::uint32_t step() { return phase += inc; }
    std::uint32_t step(float scale) { return phase += std::uint32_t(std::int64_t(float(inc) * scale)); }
};

// Harmonic sets for the tables above.
std::vector<float> sawHarmonics(int count, float rolloff = 1.0f);    // 1/k^rolloff
std::vector<float> squareHarmonics(int count, float rolloff = 1.0f); // odd harmonics only

// Attack, exponential decay toward the sustain level, exponential release after note-off.
struct Envelope {
    float attack = 0.005f;   // seconds, linear
    float decay = 0.3f;      // seconds, time constant toward sustain
    float sustain = 0.0f;    // level 0..1
    float release = 0.1f;    // seconds, time constant after note-off
    static constexpr float tailConstants = 3.0f;
    float tail() const { return tailConstants * release; } // seconds from note-off to silence
};

// A mono buffer. A looping one wraps: a note running past the end continues at the start,
// which is what the next repetition of the loop contains. A one-shot buffer cuts it off.
class LoopBuffer {
public:
    LoopBuffer(int sampleRate, int length, bool loops = true)
        : rate(sampleRate), loops(loops), data(std::size_t(length), 0.0f) {}
    int rate;
    bool loops;
    std::vector<float> data;
    int at(float seconds) const { return int(seconds * float(rate)); }
    int length() const { return int(data.size()); }
    int wrap(long i) const {
        const long n = long(data.size());
        return int(((i % n) + n) % n);
    }
};

struct Note {
    float start = 0;     // seconds
    float length = 0.5f; // seconds until note-off
    float hz = 440;
    float amp = 0.2f;
    float vibratoHz = 0;
    float vibratoDepth = 0; // fraction of the frequency
    float detune = 0;       // a second oscillator this many cents above, for width (0: none)
};

// Adds one note played with a wave table and an envelope.
void addNote(LoopBuffer& out, const WaveTable& wave, const Envelope& env, const Note& n);

// Decaying sine from start (seconds), frequency gliding exponentially from hz to endHz.
void addPing(LoopBuffer& out, float start, float hz, float endHz, float amp, float decaySeconds);

// Decaying noise burst through a band of one-pole filters (lowHz..highHz).
void addNoiseBurst(LoopBuffer& out, Noise& noise, float start, float amp, float attackSeconds,
                   float decaySeconds, float lowHz, float highHz);

// One-pole filters, run twice around the loop so the state at the seam matches.
void lowPassLoop(LoopBuffer& buf, float hz);
void highPassLoop(LoopBuffer& buf, float hz);
// A feedback echo of `send` added into `out`, seamless over the loop. `send` may be `out`
// itself (each sample is read before it is written).
void echoLoop(const LoopBuffer& send, LoopBuffer& out, float delaySeconds, float feedback, float mix);
// A light room: a few feedback combs and an all-pass, seamless over the loop. `send` may be
// `out` itself.
void roomLoop(const LoopBuffer& send, LoopBuffer& out, float mix);

// Adds a part rendered at half the rate (soft, dark parts such as pads need no more, at half
// the cost), upsampled by linear interpolation. out must be twice as long as half.
void mixHalfRate(LoopBuffer& out, const LoopBuffer& half);

// Soft saturation that keeps the level below 1.
inline float softClip(float x) { return x / (1.0f + std::fabs(x)); }

float peak(const std::vector<float>& s);
float rms(const std::vector<float>& s);
// Scales by `gain` and converts to 16-bit.
std::vector<std::int16_t> toPcm16(const std::vector<float>& s, float gain);
// The finished clip: scaled to targetPeak, or when targetRms is given to that RMS level as
// long as the peak stays under targetPeak (music, whose drum hits would otherwise set it).
ClipRef toClip(const char* name, const LoopBuffer& buf, float targetPeak, float targetRms = 0);

} // namespace platform::synth
