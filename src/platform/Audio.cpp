/*
 * Sources own voice numbers and the device owns the sounds behind them. Enabled sources enter a
 * shared set, which refreshAll() walks to bring written settings and the pause rules to their
 * voices. A voice is started already held if a pause applies, so nothing is heard before the next
 * refresh. The state lives in the current Platform, which must therefore exist before any call
 * here.
 */
#include "platform/Audio.hpp"

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Platform.hpp"

#include <algorithm>
#include <map>

namespace platform {
namespace {

// No sound card (headless runs, CI): voices are tracked so the pause rules stay observable,
// and a one-shot ends after its clip's length of unscaled frame time (not counting paused
// time), as it would on a real device.
class SilentDevice : public AudioDevice {
public:
    bool real() const override { return false; }
    int play(const ClipRef& clip, float, float pitch, bool loop, bool paused) override {
        // Drops finished voices so the map does not grow with every sound; numbers only count up,
        // so an old one never names a newer voice.
        reap();
        Voice v;
        v.loop = loop;
        v.paused = paused;
        // A 2 second clip at pitch 2 lasts 1 second. The floor of 0.05 prevents division by zero
        // or a negative length.
        v.length = clip->seconds() / std::max(pitch, 0.05f);
        v.since = now();
        voices_[next_] = v;
        return next_++;
    }
    void stop(int v) override { voices_.erase(v); }
    void setVolume(int, float) override {}
    void setPitch(int, float) override {}
    void setPaused(int v, bool p) override {
        auto it = voices_.find(v);
        // Repeated calls with the same state must do nothing: a second pause would add the same
        // stretch to played again.
        if (it == voices_.end() || it->second.paused == p) return;
        Voice& voice = it->second;
        // Started at 10 and paused at 13, played is 3; resumed at 20, the voice has played 3 + 2 =
        // 5 seconds at 22.
        if (p) voice.played += now() - voice.since;
        else voice.since = now();
        voice.paused = p;
    }
    bool playing(int v) const override {
        auto it = voices_.find(v);
        return it != voices_.end() && !finished(it->second);
    }
    bool paused(int v) const override { return playing(v) && voices_.at(v).paused; }

private:
    struct Voice {
        bool paused = false;
        bool loop = false;
        double length = 0; // seconds
        double played = 0; // seconds played before the last resume
        double since = 0;  // when it last started or resumed
    };
    static double now() { return Engine::hasCurrent() ? Engine::current().unscaledTime() : 0.0; }
    bool finished(const Voice& v) const {
        return !v.loop && v.played + (v.paused ? 0.0 : now() - v.since) >= v.length;
    }
    void reap() { std::erase_if(voices_, [&](const auto& kv) { return finished(kv.second); }); }

    std::map<int, Voice> voices_;
    int next_ = 1;
};

AudioState& state() { return Platform::current().audio; }

} // namespace

AudioDevice& Audio::device() {
    auto& d = state().device;
    if (!d) d = std::make_unique<SilentDevice>();
    return *d;
}

void Audio::setDevice(std::unique_ptr<AudioDevice> d) {
    // Null becomes a silent device, so device() can always return a reference.
    state().device = d ? std::move(d) : std::make_unique<SilentDevice>();
}

void Audio::registerClip(ClipRef clip) {
    if (clip) state().clips[clip->name] = std::move(clip);
}

void Audio::registerClipMaker(const std::string& name, ClipMaker make) {
    if (make) state().makers[name] = std::move(make);
}

ClipRef Audio::clip(const std::string& name) {
    auto& s = state();
    if (auto it = s.clips.find(name); it != s.clips.end()) return it->second;
    auto maker = s.makers.find(name);
    if (maker == s.makers.end()) return nullptr;
    // Held weakly, so the clip is freed with its last user and the next lookup runs the maker
    // again.
    std::weak_ptr<const AudioClip>& kept = s.made[name];
    if (ClipRef live = kept.lock()) return live;
    ClipRef made = maker->second();
    kept = made;
    return made;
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

bool Audio::systemPaused() { return state().systemPaused || state().suspended; }

void Audio::setSuspended(bool suspended) {
    // This is called every frame, so an unchanged value returns before walking all sources.
    if (state().suspended == suspended) return;
    state().suspended = suspended;
    refreshAll();
}

void Audio::refreshAll() {
    for (auto* s : state().sources) {
        s->syncSettings();
        s->applyPause();
    }
}

bool AudioSource::heldByPause() const {
    // The exemption covers only the listener pause; a system pause holds the source regardless.
    return Audio::systemPaused() || (Audio::listenerPaused() && !ignoreListenerPause);
}

void AudioSource::applyPause() {
    const bool held = heldByPause();
    auto& dev = Audio::device();
    if (voice_ >= 0) dev.setPaused(voice_, held);
    // Finished one-shots are forgotten first. On the silent device a paused voice still counts as
    // playing, so held ones stay and can resume.
    std::erase_if(oneShots_, [&](int v) { return !dev.playing(v); });
    for (int v : oneShots_) dev.setPaused(v, held);
}

void AudioSource::play() {
    auto& dev = Audio::device();
    // Playing again restarts the clip instead of layering it; one-shots carry on. Without a clip
    // the old voice is still stopped.
    if (voice_ >= 0) dev.stop(voice_);
    voice_ = -1;
    if (!clip) return;
    voice_ = dev.play(clip, volume, pitch, loop, heldByPause());
    // Recorded as applied, so syncSettings() does not send the same values again.
    appliedVolume_ = volume;
    appliedPitch_ = pitch;
}

void AudioSource::syncSettings() {
    // Only the clip's voice follows later changes; with no voice there is nothing to update, as
    // play() reads the fields itself.
    if (voice_ < 0) return;
    if (volume != appliedVolume_) setVolume(volume);
    if (pitch != appliedPitch_) setPitch(pitch);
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
    // The volume is fixed at the start: a source at 0.5 with scale 0.5 plays at 0.25, whatever the
    // source is set to afterwards.
    const int v = dev.play(c, volume * volumeScale, pitch, false, heldByPause());
    if (v >= 0) oneShots_.push_back(v);
}

bool AudioSource::isPlaying() const {
    const auto& dev = Audio::device();
    // The device reports a held voice as playing, so paused has to be ruled out separately.
    const auto sounding = [&](int v) { return dev.playing(v) && !dev.paused(v); };
    return (voice_ >= 0 && sounding(voice_)) || std::any_of(oneShots_.begin(), oneShots_.end(), sounding);
}

void AudioSource::setPitch(float p) {
    pitch = appliedPitch_ = p;
    if (voice_ >= 0) Audio::device().setPitch(voice_, p);
}

void AudioSource::setVolume(float v) {
    volume = appliedVolume_ = v;
    if (voice_ >= 0) Audio::device().setVolume(voice_, v);
}

void AudioSource::setIgnoreListenerPause(bool ignore) {
    ignoreListenerPause = ignore;
    applyPause();
}

void AudioSource::onEnable() {
    // Joins the set before playing, so later pause changes reach the new voice.
    state().sources.insert(this);
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    stop();
    state().sources.erase(this);
}

void AudioSource::onDestroy() {
    stop();
    // The set holds plain pointers, so the source must leave before it dies; erasing it again
    // after onDisable() does nothing.
    state().sources.erase(this);
}

} // namespace platform
