#include "scenes/content/AmbienceSynth.hpp"

#include "platform/audio/Synth.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace game::content {
using namespace platform;
using namespace platform::synth;

namespace {

constexpr float pi = 3.14159265f;

LoopBuffer noiseLoop(float seconds, Noise& noise, int rate = AmbienceSynth::rate) {
    LoopBuffer buf(rate, int(seconds * float(rate)));
    for (float& x : buf.data) x = noise.next();
    return buf;
}

// A band of air: noise through a high-pass at lowHz and `poles` low-passes at highHz.
LoopBuffer bandNoise(float seconds, Noise& noise, float lowHz, float highHz, int poles = 2, int rate = AmbienceSynth::rate) {
    LoopBuffer buf = noiseLoop(seconds, noise, rate);
    for (int i = 0; i < poles; ++i) lowPassLoop(buf, highHz);
    highPassLoop(buf, lowHz);
    return buf;
}

// A slow swell in [0, 1] made of whole cycles over the loop, so it joins at the seam.
struct Swell {
    float loopSeconds;
    std::array<float, 3> phase{};
    Swell(float seconds, Noise& noise) : loopSeconds(seconds) {
        for (float& p : phase) p = noise.uniform(0.0f, twoPi);
    }
    float at(float t) const {
        const float x = twoPi * t / loopSeconds;
        const float s = 0.55f * std::sin(x + phase[0]) + 0.3f * std::sin(2.0f * x + phase[1]) +
                        0.15f * std::sin(3.0f * x + phase[2]);
        return 0.5f + 0.5f * s;
    }
};

// A resonant band-pass (state-variable filter) whose centre follows hzAt(seconds). It warms
// up over the loop's last half second first, so the state at the seam is what the end
// leaves; hzAt must itself join at the seam.
template <class HzAt>
void bandPassSweepLoop(LoopBuffer& buf, HzAt hzAt, float q) {
    const int n = buf.length();
    const float damping = 1.0f / q;
    float low = 0, band = 0, f = 0;
    const auto step = [&](int i) {
        if (i % 64 == 0) // the centre moves slowly: its coefficient is worked out every 1.5 ms
            f = 2.0f * std::sin(pi * std::min(hzAt(float(i) / float(buf.rate)), 0.2f * float(buf.rate)) / float(buf.rate));
        const float high = buf.data[std::size_t(i)] - low - damping * band;
        band += f * high;
        low += f * band;
        return band;
    };
    for (int i = std::max(0, n - buf.at(0.5f)) / 64 * 64; i < n; ++i) step(i);
    for (int i = 0; i < n; ++i) buf.data[std::size_t(i)] = step(i);
}

void addScaled(LoopBuffer& out, const LoopBuffer& in, float gain) {
    for (std::size_t i = 0; i < out.data.size(); ++i) out.data[i] += gain * in.data[i];
}

// Multiplies the buffer by level(seconds), worked out every 64 samples and ramped between.
template <class Level>
void envelope(LoopBuffer& buf, Level level) {
    constexpr int block = 64;
    const float rate = float(buf.rate);
    float from = level(0.0f);
    for (int i = 0; i < buf.length(); i += block) {
        const int n = std::min(block, buf.length() - i);
        const float to = level(float(i + n) / rate), step = (to - from) / float(n);
        for (int k = 0; k < n; ++k) buf.data[std::size_t(i + k)] *= from + step * float(k);
        from = to;
    }
}

// Smooth rise and fall over a note of n samples: raised-cosine edges of `edge` samples.
float edges(int k, int n, int edge) {
    const int e = std::max(1, std::min(edge, n / 2));
    if (k < e) return 0.5f - 0.5f * std::cos(pi * float(k) / float(e));
    if (k > n - e) return 0.5f - 0.5f * std::cos(pi * float(n - k) / float(e));
    return 1.0f;
}

// One tone of a call: frequency hz(u) and loudness amp(u) over u in [0, 1], a sine with a
// little second and third harmonic (a syrinx is nearly pure).
template <class Hz, class Amp>
void addTone(LoopBuffer& out, float start, float seconds, Hz hz, Amp amp, float overtones = 0.12f) {
    const int first = out.at(start), n = std::max(2, out.at(seconds));
    const float rate = float(out.rate);
    float phase = 0;
    for (int k = 0; k < n && first + k < out.length(); ++k) {
        const float u = float(k) / float(n);
        phase += twoPi * hz(u) / rate;
        if (phase > twoPi) phase -= twoPi;
        const float s = std::sin(phase) + overtones * std::sin(2.0f * phase) + 0.3f * overtones * std::sin(3.0f * phase);
        out.data[std::size_t(first + k)] += amp(u) * edges(k, n, out.at(0.006f)) * s;
    }
}

// A call's buffer: its length plus a short silent tail, cut off (not looping).
LoopBuffer callBuffer(float seconds) { return LoopBuffer(AmbienceSynth::rate, int((seconds + 0.05f) * AmbienceSynth::rate), false); }

ClipRef finishCall(const char* name, LoopBuffer& out) {
    highPassLoop(out, 900.0f); // birds are heard from afar: no low end
    return toClip(name, out, 0.8f);
}

// Sparrow-like: a few quick chirps falling in pitch.
ClipRef chirps(Noise& noise) {
    const int count = 3 + int(noise.uniform(0.0f, 3.99f));
    const float top = noise.uniform(3600.0f, 4600.0f), gap = noise.uniform(0.06f, 0.1f);
    LoopBuffer out = callBuffer(float(count) * (0.065f + gap));
    for (int i = 0; i < count; ++i) {
        const float len = noise.uniform(0.04f, 0.065f), hz = top * noise.uniform(0.94f, 1.06f);
        const float a = 1.0f - 0.12f * float(i);
        addTone(out, float(i) * (0.065f + gap), len, [=](float u) { return hz * (1.0f - 0.32f * u); },
                [=](float u) { return a * (1.0f - 0.5f * u); });
    }
    return finishCall("bird_chirps", out);
}

// Finch-like: a fast rattling trill that drifts down.
ClipRef trill(Noise& noise) {
    const float len = noise.uniform(0.55f, 0.85f), rateHz = noise.uniform(22.0f, 30.0f);
    const float hz = noise.uniform(3300.0f, 4100.0f), depth = noise.uniform(350.0f, 600.0f);
    LoopBuffer out = callBuffer(len);
    addTone(out, 0.0f, len,
            [=](float u) { return hz * (1.0f - 0.12f * u) + depth * std::sin(twoPi * rateHz * len * u); },
            [=](float u) {
                const float pulse = 0.5f + 0.5f * std::sin(twoPi * rateHz * len * u - pi * 0.5f);
                return (0.4f + 0.6f * std::sin(pi * std::min(1.0f, u * 1.3f))) * pulse * pulse;
            });
    return finishCall("bird_trill", out);
}

// Tit-like: "tee-too, tee-too", a high note and a lower one, two or three times.
ClipRef whistle(Noise& noise) {
    const float high = noise.uniform(2900.0f, 3400.0f), low = high * noise.uniform(0.72f, 0.8f);
    const float a = 0.17f, b = 0.2f, gap = 0.07f;
    const int pairs = noise.next() < 0.0f ? 2 : 3;
    LoopBuffer out = callBuffer(float(pairs) * (a + b + 2 * gap));
    for (int i = 0; i < pairs; ++i) {
        const float t = float(i) * (a + b + 2 * gap);
        addTone(out, t, a, [=](float u) { return high * (1.0f + 0.04f * u); }, [](float) { return 0.9f; }, 0.05f);
        addTone(out, t + a + gap, b, [=](float u) { return low * (1.0f - 0.05f * u); }, [](float) { return 0.8f; }, 0.05f);
    }
    return finishCall("bird_whistle", out);
}

// Blackbird-like: a fluty phrase of a few gliding notes at random pitches.
ClipRef warble(Noise& noise) {
    struct Glide {
        float start, len, from, to, amp;
    };
    std::vector<Glide> notes(std::size_t(5 + int(noise.uniform(0.0f, 3.99f))));
    float t = 0;
    for (Glide& g : notes) {
        g.start = t;
        g.len = noise.uniform(0.07f, 0.16f);
        g.from = noise.uniform(1700.0f, 3200.0f);
        g.to = g.from * noise.uniform(0.8f, 1.25f);
        g.amp = noise.uniform(0.55f, 1.0f);
        t += g.len + noise.uniform(0.02f, 0.05f);
    }
    LoopBuffer out = callBuffer(t);
    for (const Glide& g : notes)
        addTone(out, g.start, g.len, [&](float u) { return g.from + (g.to - g.from) * u; },
                [&](float u) { return g.amp * (1.0f - 0.3f * u); }, 0.3f);
    return finishCall("bird_warble", out);
}

// "Tsweet, tsweet": two quick rising sweeps.
ClipRef tsweet(Noise& noise) {
    const float from = noise.uniform(2300.0f, 2700.0f), to = noise.uniform(4800.0f, 5600.0f);
    LoopBuffer out = callBuffer(0.34f);
    for (int i = 0; i < 2; ++i)
        addTone(out, float(i) * 0.22f, 0.09f, [=](float u) { return from + (to - from) * u * u; },
                [=](float u) { return (i == 0 ? 1.0f : 0.8f) * (0.6f + 0.4f * u); });
    return finishCall("bird_tsweet", out);
}

// A cuckoo far off in the woods: two soft falling notes, a minor third apart.
ClipRef cuckoo(Noise& noise) {
    const float hz = noise.uniform(640.0f, 720.0f);
    LoopBuffer out(AmbienceSynth::rate, int(0.75f * AmbienceSynth::rate), false);
    addTone(out, 0.0f, 0.2f, [=](float u) { return hz * (1.0f - 0.03f * u); }, [](float) { return 1.0f; }, 0.08f);
    addTone(out, 0.34f, 0.32f, [=](float u) { return hz * 0.84f * (1.0f - 0.04f * u); },
            [](float u) { return 0.85f * (1.0f - 0.4f * u); }, 0.08f);
    highPassLoop(out, 300.0f);
    lowPassLoop(out, 2500.0f); // the woods between take the edge off
    return toClip("bird_cuckoo", out, 0.8f);
}

} // namespace

ClipRef AmbienceSynth::breeze(std::uint32_t seed) {
    // Air moving through leaves, soft and dark, rising and falling a little.
    constexpr float seconds = 4.0f;
    Noise noise(seed);
    LoopBuffer out = bandNoise(seconds, noise, 120.0f, 900.0f, 2, darkRate);
    const Swell swell(seconds, noise);
    envelope(out, [&](float t) { return 0.7f + 0.3f * swell.at(t); });
    return toClip("breeze", out, 0.8f, 0.12f);
}

ClipRef AmbienceSynth::wind(std::uint32_t seed) {
    // The whoosh of the air, and a hollow howl whose pitch rises as a gust comes on; the gusts
    // themselves are whole cycles over the loop (the level adds slower ones of its own).
    constexpr float seconds = 6.0f;
    Noise noise(seed);
    const LoopBuffer body = bandNoise(seconds, noise, 110.0f, 650.0f, 2, darkRate);
    const Swell gust(seconds, noise);
    LoopBuffer howl = noiseLoop(seconds, noise, darkRate);
    bandPassSweepLoop(howl, [&](float t) { return 480.0f * std::exp2(0.8f * gust.at(t)); }, 7.0f);
    LoopBuffer out(darkRate, body.length());
    addScaled(out, body, 1.0f);
    addScaled(out, howl, 0.12f);
    envelope(out, [&](float t) { return 0.5f + 0.5f * gust.at(t); });
    return toClip("wind", out, 0.8f, 0.15f);
}

ClipRef AmbienceSynth::pineWind(std::uint32_t seed) {
    // Needles hiss in the wind high overhead; a far-off roar of the whole wood lies under it.
    constexpr float seconds = 6.0f;
    Noise noise(seed);
    const LoopBuffer hiss = bandNoise(seconds, noise, 300.0f, 2200.0f);
    const LoopBuffer roar = bandNoise(seconds, noise, 40.0f, 160.0f);
    const Swell swell(seconds, noise);
    LoopBuffer out(rate, hiss.length());
    addScaled(out, hiss, 1.0f);
    addScaled(out, roar, 1.6f);
    envelope(out, [&](float t) { return 0.45f + 0.55f * swell.at(t); });
    return toClip("pine_wind", out, 0.8f, 0.13f);
}

ClipRef AmbienceSynth::rain(std::uint32_t seed) {
    // A steady hiss of falling water, thousands of small drops a second on leaves and ground,
    // a few hundred bigger ones, and drips from the branches that ring a little as they land.
    constexpr float seconds = 4.0f;
    Noise noise(seed);
    LoopBuffer out(rate, int(seconds * float(rate)));
    addScaled(out, bandNoise(seconds, noise, 500.0f, 5000.0f, 1), 0.35f);
    LoopBuffer patter(rate, out.length());
    for (float& x : patter.data) {
        const float u = noise.uniform(0.0f, 1.0f);
        if (u < 0.06f) x = (noise.next() < 0 ? -1.0f : 1.0f) * std::pow(u / 0.06f, 3.0f) * 2.5f;
    }
    highPassLoop(patter, 1200.0f);
    lowPassLoop(patter, 7000.0f);
    addScaled(out, patter, 1.0f);
    for (int i = 0; i < int(seconds * 250.0f); ++i)
        addNoiseBurst(out, noise, noise.uniform(0.0f, seconds), noise.uniform(0.05f, 0.25f), 0.0002f,
                      noise.uniform(0.0008f, 0.002f), 800.0f, 6000.0f);
    for (int i = 0; i < int(seconds * 3.0f); ++i) {
        const float t = noise.uniform(0.0f, seconds), hz = noise.uniform(900.0f, 1800.0f);
        addPing(out, t, hz, hz * 1.6f, noise.uniform(0.15f, 0.35f), noise.uniform(0.01f, 0.025f));
        addNoiseBurst(out, noise, t, 0.3f, 0.0002f, 0.0006f, 1500.0f, 8000.0f);
    }
    const Swell swell(seconds, noise);
    envelope(out, [&](float t) { return 0.88f + 0.12f * swell.at(t); });
    return toClip("rain", out, 0.85f, 0.14f);
}

const char* AmbienceSynth::callName(Call c) {
    switch (c) {
    case Call::chirps: return "bird_chirps";
    case Call::trill: return "bird_trill";
    case Call::whistle: return "bird_whistle";
    case Call::warble: return "bird_warble";
    case Call::tsweet: return "bird_tsweet";
    case Call::cuckoo: return "bird_cuckoo";
    }
    return "";
}

ClipRef AmbienceSynth::bird(Call c, std::uint32_t seed) {
    Noise noise(seed ^ (0x9E37u * (std::uint32_t(c) + 1)));
    switch (c) {
    case Call::chirps: return chirps(noise);
    case Call::trill: return trill(noise);
    case Call::whistle: return whistle(noise);
    case Call::warble: return warble(noise);
    case Call::tsweet: return tsweet(noise);
    case Call::cuckoo: return cuckoo(noise);
    }
    return nullptr;
}

} // namespace game::content
