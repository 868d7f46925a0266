#include "platform/audio/MixerDevice.hpp"

#include "platform/sdl/SdlDrivers.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

namespace platform {

// A clip the mixer plays (mono 16-bit) and a chunk over its samples, where they are. At the
// mixer's rate the chunk plays as it is; a looping voice reads the samples at its own pace
// (any rate, any pitch) and the chunk only carries it. A one-shot at another rate or pitch
// plays a resampled copy of its own.
struct MixerDevice::Pcm {
    ClipRef clip; // kept while its samples may play
    const void* source = nullptr; // the clip's sample buffer when taken
    std::size_t sourceSize = 0;
    int sourceRate = 0;
    std::vector<std::int16_t> own; // a resampled copy's samples (empty for a clip's own)
    const std::int16_t* samples = nullptr;
    std::size_t frames = 0;
    double step = 1; // clip frames per mixer frame
    Mix_Chunk* chunk = nullptr;

    ~Pcm() {
        if (chunk) Mix_FreeChunk(chunk);
    }
    std::uint64_t sourceSum = 0;

    // The chunk reads the samples where they are (SDL_mixer only reads them).
    void playFrom(const std::int16_t* s, std::size_t n) {
        samples = s;
        frames = n;
        chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(s)), Uint32(n * sizeof(std::int16_t)));
    }

    // A sample of the clip's content, so that samples changed in place since the clip was
    // taken are not mistaken for the old ones.
    static std::uint64_t fingerprint(const AudioClip& c) {
        std::uint64_t h = 1469598103934665603ull;
        const std::size_t n = c.samples.size(), step = std::max<std::size_t>(1, n / 64);
        for (std::size_t i = 0; i < n; i += step) h = (h ^ std::uint16_t(c.samples[i])) * 1099511628211ull;
        return h;
    }
    bool matches(const AudioClip& c) const {
        return source == c.samples.data() && sourceSize == c.samples.size() && sourceRate == c.sampleRate &&
               sourceSum == fingerprint(c);
    }
};

// What the audio thread's pitch effect reads; the main thread writes only `target`.
struct PitchState {
    const std::int16_t* pcm = nullptr;
    std::size_t frames = 0;
    double step = 1; // the clip's rate over the mixer's
    double pos = 0;
    float current = 1;
    std::atomic<float> target{1};
};

struct MixerDevice::Slot {
    int voice = 0; // 0: free
    bool loop = false;
    PitchState pitch;
    std::unique_ptr<Pcm> ownPcm; // a one-shot resampled for its pitch
};

namespace {

constexpr float minPitch = 0.05f, maxPitch = 4.0f;
// Per-sample glide toward a new pitch: a 30 ms time constant.
const float pitchGlide = 1.0f - std::exp(-1.0f / (0.03f * float(MixerDevice::rate)));

void SDLCALL pitchEffect(int, void* stream, int len, void* udata) {
    auto& p = *static_cast<PitchState*>(udata);
    auto* out = static_cast<std::int16_t*>(stream);
    const int n = len / int(sizeof(std::int16_t));
    const float target = p.target.load(std::memory_order_relaxed);
    const double frames = double(p.frames);
    for (int i = 0; i < n; ++i) {
        const std::size_t a = std::size_t(p.pos);
        const std::size_t b = a + 1 == p.frames ? 0 : a + 1;
        const float f = float(p.pos - double(a));
        out[i] = std::int16_t(std::lrint(float(p.pcm[a]) + (float(p.pcm[b]) - float(p.pcm[a])) * f));
        p.current += (target - p.current) * pitchGlide;
        p.pos += double(p.current) * p.step;
        while (p.pos >= frames) p.pos -= frames;
    }
}

// Linear resampling of a mono clip by a rate ratio (wrapping at the end, which suits loops
// and is silent for one-shots that end in silence).
std::vector<std::int16_t> resample(const std::int16_t* in, std::size_t count, double step) {
    if (count == 0) return {};
    const std::size_t n = std::max<std::size_t>(1, std::size_t(std::llround(double(count) / step)));
    std::vector<std::int16_t> out(n);
    const std::size_t last = count - 1;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = double(i) * step;
        std::size_t a = std::size_t(x);
        const float f = float(x - double(a));
        if (a > last) a = last;
        const float s0 = in[a], s1 = in[a == last ? 0 : a + 1];
        out[i] = std::int16_t(std::lrint(s0 + (s1 - s0) * f));
    }
    return out;
}

std::unique_ptr<MixerDevice::Pcm> makePcm(std::vector<std::int16_t> data) {
    auto p = std::make_unique<MixerDevice::Pcm>();
    p->own = std::move(data);
    if (p->own.empty()) p->own.assign(1, 0);
    p->playFrom(p->own.data(), p->own.size());
    return p;
}

int mixVolume(float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

} // namespace

MixerDevice::MixerDevice() = default;

std::unique_ptr<MixerDevice> MixerDevice::open(std::string& error) {
    if (!chooseAudioDrivers()) {
        error = "no sound server or sound card found";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // No format changes allowed: SDL converts to what the hardware wants, and chunks and the
    // pitch effect can rely on 16-bit mono at 44.1 kHz.
    if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The mixer marks a paused channel with the SDL tick count of the pause, so a pause in the
    // first millisecond after SDL started (tick 0) would not hold. Start-up can spare 1 ms.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
    std::unique_ptr<MixerDevice> d(new MixerDevice());
    Mix_AllocateChannels(initialChannels);
    for (int i = 0; i < initialChannels; ++i) d->slots_.push_back(std::make_unique<Slot>());
    return d;
}

MixerDevice::~MixerDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return; // SDL already shut down; nothing left to close
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    pcm_.clear();
    slots_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerDevice::sounding(const Pcm& pcm) const {
    for (std::size_t ch = 0; ch < slots_.size(); ++ch)
        if (slots_[ch]->voice && Mix_Playing(int(ch)) && Mix_GetChunk(int(ch)) == pcm.chunk) return true;
    return false;
}

const MixerDevice::Pcm* MixerDevice::pcmFor(const ClipRef& clip) {
    // Clips no one else holds any more go once nothing plays them.
    std::erase_if(pcm_, [&](const auto& e) {
        return e.first != clip.get() && e.second->clip.use_count() == 1 && !sounding(*e.second);
    });
    if (auto it = pcm_.find(clip.get()); it != pcm_.end() && it->second->matches(*clip)) return it->second.get();
    auto& entry = pcm_[clip.get()];
    if (entry) // the clip's samples changed: stop what used the old ones
        for (std::size_t ch = 0; ch < slots_.size(); ++ch)
            if (slots_[ch]->voice && Mix_GetChunk(int(ch)) == entry->chunk) stop(slots_[ch]->voice);
    const AudioClip& c = *clip;
    entry = std::make_unique<Pcm>();
    entry->playFrom(c.samples.data(), c.samples.size());
    entry->clip = clip;
    entry->step = double(c.sampleRate > 0 ? c.sampleRate : rate) / rate;
    entry->source = c.samples.data();
    entry->sourceSize = c.samples.size();
    entry->sourceRate = c.sampleRate;
    entry->sourceSum = Pcm::fingerprint(c);
    return entry.get();
}

int MixerDevice::freeChannel() {
    for (std::size_t ch = 0; ch < slots_.size(); ++ch)
        if (!Mix_Playing(int(ch))) return int(ch);
    if (int(slots_.size()) >= maxChannels) return -1;
    const int grown = std::min(int(slots_.size()) * 2, maxChannels);
    if (Mix_AllocateChannels(grown) != grown) return -1;
    const int first = int(slots_.size());
    while (int(slots_.size()) < grown) slots_.push_back(std::make_unique<Slot>());
    return first;
}

int MixerDevice::play(const ClipRef& clip, float volume, float pitch, bool loop, bool paused) {
    if (!clip || clip->samples.empty()) return -1;
    const Pcm* pcm = pcmFor(clip);
    const int ch = freeChannel();
    if (ch < 0 || !pcm->chunk) return -1;
    Slot& s = *slots_[std::size_t(ch)];
    Mix_HaltChannel(ch); // a finished channel may still hold effects
    Mix_UnregisterAllEffects(ch);
    s.ownPcm.reset();
    s.voice = nextVoice_++;
    s.loop = loop;
    pitch = std::clamp(pitch, minPitch, maxPitch);
    Mix_Chunk* chunk = pcm->chunk;
    if (loop) {
        s.pitch.pcm = pcm->samples;
        s.pitch.frames = pcm->frames;
        s.pitch.step = pcm->step;
        s.pitch.pos = 0;
        s.pitch.current = pitch;
        s.pitch.target.store(pitch);
        Mix_RegisterEffect(ch, pitchEffect, nullptr, &s.pitch);
    } else if (std::fabs(pitch * pcm->step - 1.0) > 1e-3) {
        s.ownPcm = makePcm(resample(pcm->samples, pcm->frames, double(pitch) * pcm->step));
        chunk = s.ownPcm->chunk;
    }
    Mix_Volume(ch, mixVolume(volume));
    // Playing a chunk unpauses its channel, and a voice meant to start held must not sound
    // for even one buffer: start it silent, pause it, then give it its volume.
    if (paused) Mix_Volume(ch, 0);
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
        s.voice = 0;
        return -1;
    }
    if (paused) {
        Mix_Pause(ch);
        Mix_Volume(ch, mixVolume(volume));
    }
    return s.voice;
}

MixerDevice::Slot* MixerDevice::live(int voice) const {
    if (voice <= 0) return nullptr;
    for (std::size_t ch = 0; ch < slots_.size(); ++ch)
        if (slots_[ch]->voice == voice) return Mix_Playing(int(ch)) ? slots_[ch].get() : nullptr;
    return nullptr;
}

int MixerDevice::channelOf(int voice) const {
    const Slot* s = live(voice);
    if (!s) return -1;
    for (std::size_t ch = 0; ch < slots_.size(); ++ch)
        if (slots_[ch].get() == s) return int(ch);
    return -1;
}

void MixerDevice::stop(int voice) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    Mix_UnregisterAllEffects(ch);
    slots_[std::size_t(ch)]->voice = 0;
}

void MixerDevice::setVolume(int voice, float volume) {
    const int ch = channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

void MixerDevice::setPitch(int voice, float pitch) {
    if (Slot* s = live(voice); s && s->loop) s->pitch.target.store(std::clamp(pitch, minPitch, maxPitch));
}

void MixerDevice::setPaused(int voice, bool paused) {
    const int ch = channelOf(voice);
    if (ch < 0) return;
    if (paused == (Mix_Paused(ch) != 0)) return; // applied every frame: skip what holds already
    if (paused) Mix_Pause(ch);
    else Mix_Resume(ch);
}

bool MixerDevice::playing(int voice) const { return channelOf(voice) >= 0; }

bool MixerDevice::paused(int voice) const {
    const int ch = channelOf(voice);
    return ch >= 0 && Mix_Paused(ch) != 0;
}

} // namespace platform
