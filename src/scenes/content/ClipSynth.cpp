#include "scenes/content/ClipSynth.hpp"

#include "scenes/content/AmbienceSynth.hpp"
#include "scenes/content/MusicSynth.hpp"
#include "platform/audio/Synth.hpp"

#include <algorithm>
#include <array>
#include <future>
#include <map>
#include <mutex>

namespace game::content {
using namespace platform;
using namespace platform::synth;

namespace {

// A short fade at the end so a one-shot never stops on a click.
void fadeOut(LoopBuffer& buf, float seconds) {
    const int n = std::min(buf.length(), buf.at(seconds));
    for (int i = 0; i < n; ++i) buf.data[std::size_t(buf.length() - 1 - i)] *= float(i) / float(n);
}

template <class Fn>
void shape(LoopBuffer& buf, Fn fn) {
    for (float& x : buf.data) x = fn(x);
}

// One combustion stroke: a thump of the block, a knock of the injector, a crackle of noise.
void addFiring(LoopBuffer& out, Noise& noise, float t, float a) {
    addPing(out, t, 75.0f, 60.0f, 0.3f * a, 0.011f);
    addPing(out, t, 150.0f, 115.0f, 0.7f * a, 0.0065f);
    addPing(out, t + 0.0004f, 390.0f, 340.0f, 0.5f * a, 0.004f);
    addPing(out, t + 0.0008f, 720.0f, 690.0f, 0.3f * a, 0.0025f);
    addPing(out, t + 0.001f, 1300.0f, 1250.0f, 0.15f * a, 0.0015f);
    addNoiseBurst(out, noise, t, 0.9f * a, 0.0004f, 0.003f, 500.0f, 3500.0f);
}

} // namespace

ClipRef ClipSynth::engine() {
    // 50 firings a second at pitch 1 (a six-cylinder at 1000 rpm); the six cylinders differ
    // a little in strength and timing, which gives the diesel its lumpy beat. The loop holds
    // exactly 50 firings, and every tail and filter wraps around, so it repeats seamlessly.
    constexpr int firings = 50;
    LoopBuffer out(effectRate, effectRate);
    Noise noise(0xD1E5E1u);
    constexpr std::array<float, 6> cylinder{0.0f, -0.14f, 0.09f, -0.06f, 0.16f, -0.1f};
    const float period = 1.0f / firings;
    for (int k = 0; k < firings; ++k) {
        const float jitter = noise.uniform(-0.012f, 0.012f) * period;
        const float a = 1.0f + cylinder[std::size_t(k % 6)] + noise.uniform(-0.05f, 0.05f);
        addFiring(out, noise, float(k) * period + jitter, a);
    }
    // Exhaust rumble under the firings.
    LoopBuffer rumble(effectRate, effectRate);
    for (float& x : rumble.data) x = noise.next();
    lowPassLoop(rumble, 180.0f);
    lowPassLoop(rumble, 180.0f);
    for (std::size_t i = 0; i < out.data.size(); ++i) out.data[i] += 0.25f * rumble.data[i];
    lowPassLoop(out, 3500.0f);
    highPassLoop(out, 40.0f);
    shape(out, [](float x) { return softClip(1.6f * x); });
    return toClip("engine", out, 0.7f, 0.18f);
}

ClipRef ClipSynth::horn() {
    // Two air-horn trumpets a minor third apart, each a bright reed tone that starts a little
    // flat and settles as the air pressure builds.
    const float length = 0.8f;
    LoopBuffer out(effectRate, int(length * effectRate), false);
    const WaveTable reed(sawHarmonics(40, 0.85f));
    Noise noise(0xA11u);
    constexpr std::array<float, 2> tones{220.0f, 261.63f};
    const float rate = float(effectRate);
    const int n = out.length();
    const int attack = int(0.03f * rate), release = int(0.07f * rate);
    for (float hz : tones) {
        Osc osc(0.0f, hz / rate);
        const float settle = std::exp(-1.0f / (0.035f * rate));
        float bend = 0.045f;
        for (int i = 0; i < n; ++i) {
            bend *= settle;
            float e = std::min(1.0f, float(i) / float(attack));
            if (i > n - release) e *= float(n - i) / float(release);
            out.data[std::size_t(i)] += 0.5f * e * reed.at(osc.step(1.0f - bend));
        }
    }
    for (int i = 0; i < n; ++i) {
        const float e = std::min(1.0f, float(i) / float(attack)) * (i > n - release ? float(n - i) / float(release) : 1.0f);
        out.data[std::size_t(i)] += 0.04f * e * noise.next();
    }
    highPassLoop(out, 260.0f);
    lowPassLoop(out, 4200.0f);
    shape(out, [](float x) { return softClip(2.2f * x); });
    return toClip("horn", out, 0.75f);
}

ClipRef ClipSynth::click() {
    LoopBuffer out(effectRate, int(0.04f * effectRate), false);
    Noise noise(0xC11Cu);
    addPing(out, 0.0f, 2300.0f, 1900.0f, 0.6f, 0.0022f);
    addPing(out, 0.0f, 950.0f, 820.0f, 0.35f, 0.0035f);
    addNoiseBurst(out, noise, 0.0f, 0.35f, 0.0002f, 0.0008f, 2000.0f, 7000.0f);
    fadeOut(out, 0.005f);
    return toClip("click", out, 0.45f);
}

ClipRef ClipSynth::logThud() {
    // A heavy log landing: a dull knock of the wood, the ground's low thump, two small bounces.
    LoopBuffer out(effectRate, int(0.8f * effectRate), false);
    Noise noise(0x7A6u);
    constexpr std::array<std::pair<float, float>, 3> bounces{{{0.0f, 1.0f}, {0.19f, 0.33f}, {0.31f, 0.12f}}};
    for (auto [t, a] : bounces) {
        addPing(out, t, 140.0f, 70.0f, 0.7f * a, 0.06f);
        addPing(out, t, 235.0f, 215.0f, 0.6f * a, 0.045f);
        addPing(out, t, 530.0f, 505.0f, 0.45f * a, 0.02f);
        addPing(out, t, 1180.0f, 1150.0f, 0.25f * a, 0.008f);
        addNoiseBurst(out, noise, t, 0.7f * a, 0.0005f, 0.012f, 150.0f, 2500.0f);
    }
    fadeOut(out, 0.05f);
    return toClip("log_thud", out, 0.9f);
}

ClipRef ClipSynth::crash() {
    // Impact, then sheet metal crumpling in a few jolts (inharmonic ringing partials that
    // shift a little each time), then debris.
    LoopBuffer out(effectRate, int(1.1f * effectRate), false);
    Noise noise(0xC4A5u);
    addNoiseBurst(out, noise, 0.0f, 1.0f, 0.001f, 0.045f, 60.0f, 6500.0f);
    addPing(out, 0.0f, 95.0f, 42.0f, 0.6f, 0.11f);
    std::array<float, 14> partials{};
    for (float& p : partials) p = 300.0f * std::pow(16.0f, noise.uniform(0.0f, 1.0f));
    constexpr std::array<std::pair<float, float>, 4> jolts{{{0.0f, 1.0f}, {0.06f, 0.7f}, {0.13f, 0.5f}, {0.27f, 0.3f}}};
    for (auto [t, a] : jolts) {
        addNoiseBurst(out, noise, t, 0.6f * a, 0.0005f, 0.02f, 400.0f, 7000.0f);
        for (float p : partials) {
            const float hz = p * noise.uniform(0.97f, 1.03f);
            addPing(out, t, hz, hz * 0.985f, noise.uniform(0.08f, 0.2f) * a, noise.uniform(0.05f, 0.16f));
        }
    }
    for (int i = 0; i < 30; ++i)
        addNoiseBurst(out, noise, noise.uniform(0.05f, 0.6f), noise.uniform(0.08f, 0.22f), 0.0002f,
                      noise.uniform(0.002f, 0.007f), 2000.0f, 9000.0f);
    shape(out, [](float x) { return softClip(1.5f * x); });
    fadeOut(out, 0.1f);
    return toClip("crash", out, 0.9f);
}

ClipRef ClipSynth::success() {
    // A bright rising arpeggio that lands on a ringing major chord.
    LoopBuffer out(effectRate, int(1.5f * effectRate), false);
    const WaveTable bell({1.0f, 0.35f, 0.12f, 0.05f});
    const Envelope pluck{0.004f, 0.3f, 0.0f, 0.25f};
    const Envelope ring{0.006f, 0.6f, 0.0f, 0.4f};
    constexpr std::array<std::pair<float, float>, 4> run{{{0.0f, 72}, {0.09f, 76}, {0.18f, 79}, {0.3f, 84}}};
    for (auto [t, note] : run) addNote(out, bell, pluck, {t, 0.12f, midiToHz(note), 0.3f});
    for (float note : {72.0f, 76.0f, 79.0f, 84.0f})
        addNote(out, bell, ring, {0.3f, 0.7f, midiToHz(note), note == 84.0f ? 0.3f : 0.16f, 5.0f, 0.003f});
    LoopBuffer dry = out;
    echoLoop(dry, out, 0.14f, 0.3f, 0.3f);
    fadeOut(out, 0.2f);
    return toClip("success", out, 0.85f, 0.16f);
}

ClipRef ClipSynth::fail() {
    // "Wah, wah, wah, waaah": a muted trombone sliding down, the last note wobbling.
    LoopBuffer out(effectRate, int(1.9f * effectRate), false);
    const WaveTable brass(sawHarmonics(18, 1.3f));
    const Envelope blow{0.035f, 0.2f, 0.7f, 0.07f};
    constexpr std::array<std::pair<float, float>, 3> steps{{{0.0f, 55}, {0.33f, 54}, {0.66f, 53}}};
    for (auto [t, note] : steps) addNote(out, brass, blow, {t, 0.27f, midiToHz(note), 0.35f});
    addNote(out, brass, blow, {0.99f, 0.72f, midiToHz(52), 0.38f, 5.5f, 0.014f});
    lowPassLoop(out, 2400.0f);
    fadeOut(out, 0.15f);
    return toClip("fail", out, 0.85f, 0.16f);
}

std::vector<ClipRef> ClipSynth::all() {
    return {engine(), horn(), click(), logThud(), crash(), success(), fail(),
            MusicSynth::menuMusic(), MusicSynth::gameMusic()};
}

namespace {

using Synthesize = ClipRef (*)();

template <AmbienceSynth::Call call>
ClipRef birdCall() {
    return AmbienceSynth::bird(call);
}

const std::map<std::string, Synthesize>& synthesizers() {
    using Call = AmbienceSynth::Call;
    static const std::map<std::string, Synthesize> all{
        {"engine", ClipSynth::engine},    {"horn", ClipSynth::horn},           {"click", ClipSynth::click},
        {"log_thud", ClipSynth::logThud}, {"crash", ClipSynth::crash},         {"success", ClipSynth::success},
        {"fail", ClipSynth::fail},        {"menu_music", MusicSynth::menuMusic}, {"game_music", MusicSynth::gameMusic},
        {"breeze", [] { return AmbienceSynth::breeze(); }},
        {"wind", [] { return AmbienceSynth::wind(); }},
        {"pine_wind", [] { return AmbienceSynth::pineWind(); }},
        {"rain", [] { return AmbienceSynth::rain(); }},
        {"bird_chirps", birdCall<Call::chirps>},   {"bird_trill", birdCall<Call::trill>},
        {"bird_whistle", birdCall<Call::whistle>}, {"bird_warble", birdCall<Call::warble>},
        {"bird_tsweet", birdCall<Call::tsweet>},   {"bird_cuckoo", birdCall<Call::cuckoo>}};
    return all;
}

// Synthesized once for the process while anyone holds the clip, whichever engine or thread
// asks first: the clips never change. A clip another thread is making is waited for. One made
// ahead of its lookup (prepare) is held until it is looked up; after that only those who
// play it hold it, and it is made again when asked for once they all let go (a menu's music
// is not kept through the levels).
struct Made {
    struct Clip {
        std::shared_future<ClipRef> making; // under way, or made ahead and not yet looked up
        std::weak_ptr<const AudioClip> kept;
    };
    std::mutex lock;
    std::map<std::string, Clip> clips;
};
Made& made() {
    static Made m;
    return m;
}

ClipRef once(const std::string& name, Synthesize synthesize, bool lookup = true) {
    std::promise<ClipRef> mine;
    std::shared_future<ClipRef> clip;
    bool making = false;
    {
        std::lock_guard<std::mutex> hold(made().lock);
        Made::Clip& c = made().clips[name];
        if (ClipRef live = c.kept.lock()) {
            if (lookup) c.making = {}; // made ahead: those who play it hold it from now on
            return live;
        }
        if (!c.making.valid()) {
            c.making = mine.get_future().share();
            making = true;
        }
        clip = c.making;
    }
    if (making) mine.set_value(synthesize());
    ClipRef got = clip.get();
    std::lock_guard<std::mutex> hold(made().lock);
    Made::Clip& c = made().clips[name];
    c.kept = got;
    if (lookup) c.making = {};
    return got;
}

// The workers prepare() started. The synthesizer's own tables are made on first use, on
// whichever thread that is, so they may go before this list at exit: the app waits for the
// workers (finishPreparing) before it returns.
std::vector<std::future<void>>& workers() {
    static std::vector<std::future<void>> w;
    return w;
}

} // namespace

void ClipSynth::prepare(std::vector<std::string> names) {
#ifndef __EMSCRIPTEN__ // no threads in the browser build: each clip is made when first asked for
    made();
    synthesizers();
    workers().push_back(std::async(std::launch::async, [names = std::move(names)] {
        for (const std::string& name : names)
            if (auto it = synthesizers().find(name); it != synthesizers().end()) once(name, it->second, false);
    }));
#else
    (void)names;
#endif
}

void ClipSynth::finishPreparing() {
    for (auto& w : workers())
        if (w.valid()) w.wait();
    workers().clear();
}

void ClipSynth::registerMakers() {
    // Copied by name: a structured binding is no variable that clang 14 can capture.
    for (const auto& [name, synthesize] : synthesizers())
        Audio::registerClipMaker(name, [name = name, synthesize = synthesize] { return once(name, synthesize); });
}

} // namespace game::content
