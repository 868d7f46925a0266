#include "platform/Audio.hpp"

#include "platform/GameObject.hpp"

#include <algorithm>
#include <map>
#include <set>

namespace platform {
namespace {

// No sound card (headless runs, CI): voices are tracked so the pause rules stay observable.
class SilentDevice : public AudioDevice {
public:
    bool real() const override { return false; }
    int play(const AudioClip&, float, float, bool) override {
        voices_[next_] = Voice{};
        return next_++;
    }
    void stop(int v) override { voices_.erase(v); }
    void setVolume(int, float) override {}
    void setPitch(int, float) override {}
    void setPaused(int v, bool p) override {
        if (auto it = voices_.find(v); it != voices_.end()) it->second.paused = p;
    }
    bool playing(int v) const override { return voices_.count(v) > 0; }
    bool paused(int v) const override {
        auto it = voices_.find(v);
        return it != voices_.end() && it->second.paused;
    }

private:
    struct Voice {
        bool paused = false;
    };
    std::map<int, Voice> voices_;
    int next_ = 1;
};

struct AudioState {
    std::unique_ptr<AudioDevice> device = std::make_unique<SilentDevice>();
    std::map<std::string, ClipRef> clips;
    std::set<AudioSource*> sources;
    bool listenerPaused = false;
    bool systemPaused = false;
};

AudioState& state() {
    static AudioState s;
    return s;
}

} // namespace

AudioDevice& Audio::device() { return *state().device; }

void Audio::setDevice(std::unique_ptr<AudioDevice> d) {
    state().device = d ? std::move(d) : std::make_unique<SilentDevice>();
}

void Audio::registerClip(ClipRef clip) {
    if (clip) state().clips[clip->name] = std::move(clip);
}

ClipRef Audio::clip(const std::string& name) {
    auto it = state().clips.find(name);
    return it == state().clips.end() ? nullptr : it->second;
}

bool Audio::listenerPaused() { return state().listenerPaused; }

void Audio::setListenerPaused(bool paused) {
    state().listenerPaused = paused;
    refreshAll();
}

void Audio::setSystemPaused(bool paused) {
    state().systemPaused = paused;
    refreshAll();
}

bool Audio::systemPaused() { return state().systemPaused; }

void Audio::refreshAll() {
    for (auto* s : state().sources) s->applyPause();
}

bool AudioSource::heldByPause() const {
    return Audio::systemPaused() || (Audio::listenerPaused() && !ignoreListenerPause);
}

void AudioSource::applyPause() {
    const bool held = heldByPause();
    auto& dev = Audio::device();
    if (voice_ >= 0) dev.setPaused(voice_, held);
    std::erase_if(oneShots_, [&](int v) { return !dev.playing(v); });
    for (int v : oneShots_) dev.setPaused(v, held);
}

void AudioSource::play() {
    auto& dev = Audio::device();
    if (voice_ >= 0) dev.stop(voice_);
    voice_ = -1;
    if (!clip) return;
    voice_ = dev.play(*clip, volume, pitch, loop);
    applyPause();
}

void AudioSource::stop() {
    auto& dev = Audio::device();
    if (voice_ >= 0) dev.stop(voice_);
    voice_ = -1;
    for (int v : oneShots_) dev.stop(v);
    oneShots_.clear();
}

void AudioSource::playOneShot(const ClipRef& c, float volumeScale) {
    if (!c) return;
    auto& dev = Audio::device();
    std::erase_if(oneShots_, [&](int v) { return !dev.playing(v); });
    const int v = dev.play(*c, volume * volumeScale, pitch, false);
    if (v >= 0) {
        oneShots_.push_back(v);
        dev.setPaused(v, heldByPause());
    }
}

bool AudioSource::isPlaying() const {
    return voice_ >= 0 && Audio::device().playing(voice_) && !Audio::device().paused(voice_);
}

void AudioSource::setPitch(float p) {
    pitch = p;
    if (voice_ >= 0) Audio::device().setPitch(voice_, p);
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (voice_ >= 0) Audio::device().setVolume(voice_, v);
}

void AudioSource::setIgnoreListenerPause(bool ignore) {
    ignoreListenerPause = ignore;
    applyPause();
}

void AudioSource::onEnable() {
    state().sources.insert(this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    state().sources.erase(this);
}

void AudioSource::onDestroy() {
    stop();
    state().sources.erase(this);
}

} // namespace platform
