#pragma once
// Audio sources and clips, the global listener pause with a per-source exemption, and the
// device behind them (SDL_mixer in windowed runs, a silent device headless or when no
// audio device opens). Clips are found by name: registered whole, or made by a registered
// maker on their first lookup (so a start-up makes only the clips its first scene plays).
#include "platform/Component.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples; // mono
    float seconds() const { return samples.empty() ? 0.0f : float(samples.size()) / sampleRate; }
};
using ClipRef = std::shared_ptr<const AudioClip>;

class AudioSource;

// The device side. One voice per playing source (plus one-shot voices).
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool real() const = 0; // false for the silent device
    // Voice id, -1 if none. A voice started paused makes no sound until setPaused(v, false).
    // The device may keep the clip (a mixer plays its samples where they are).
    virtual int play(const ClipRef& clip, float volume, float pitch, bool loop, bool paused = false) = 0;
    virtual void stop(int voice) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void setPitch(int voice, float pitch) = 0;
    virtual void setPaused(int voice, bool paused) = 0;
    virtual bool playing(int voice) const = 0;
    virtual bool paused(int voice) const = 0;
};

class Audio {
public:
    static AudioDevice& device();
    static void setDevice(std::unique_ptr<AudioDevice> d); // null resets to the silent device
    static void registerClip(ClipRef clip);
    // Makes a clip when it is first looked up, for clips that are costly to make (synthesized
    // ones), and again when it is looked up after no one holds it any more (a menu's music
    // does not stay through the levels). Replaces an earlier maker of that name; a clip
    // registered whole, or made and still held, wins over it.
    using ClipMaker = std::function<ClipRef()>;
    static void registerClipMaker(const std::string& name, ClipMaker make);
    // The clip of that name, made now if only its maker was registered and no one holds the
    // one it made; nullptr when unknown.
    static ClipRef clip(const std::string& name);
    // The global listener pause (AudioListener.pause). Sources that ignore it play on.
    static bool listenerPaused();
    static void setListenerPaused(bool paused);
    // The app-wide pause of focus loss / background, separate from the game's own pause.
    // It holds every voice, those exempt from the listener pause too.
    static void setSystemPaused(bool paused);
    static bool systemPaused(); // set directly, or the engine is suspended (see below)
    // The audio system mirrors Engine::suspended() here every frame (focus loss, background,
    // a full-screen ad on top); it counts as a system pause without touching the flag above.
    static void setSuspended(bool suspended);
    static void refreshAll(); // re-apply the pause rules and settings to every source
};

// A source's settings may be written directly, as game code does: volume, pitch and
// ignoreListenerPause then reach its playing voices at the end of the frame (the setters
// apply them at once). Pitch follows live on looping clips; a one-shot keeps the pitch it
// started with.
class AudioSource : public Component {
public:
    ClipRef clip;
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // playback speed
    bool loop = false;
    bool playOnAwake = false; // play when enabled
    bool ignoreListenerPause = false;

    void play();
    void stop();
    void playOneShot(const ClipRef& clip, float volumeScale = 1.0f);
    bool isPlaying() const; // its clip or a one-shot is sounding (not held by a pause)
    void setPitch(float p);
    void setVolume(float v);
    void setIgnoreListenerPause(bool ignore);
    // Whether this source's voices are held by the listener pause right now.
    bool heldByPause() const;
    // The device voices behind it (tests and tools): the clip's, -1 when none, and the
    // one-shots started since they were last pruned.
    int voice() const { return voice_; }
    const std::vector<int>& oneShotVoices() const { return oneShots_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void applyPause();

private:
    friend class Audio;
    void syncSettings(); // volume and pitch written as fields since they were last applied

    int voice_ = -1;
    std::vector<int> oneShots_;
    float appliedVolume_ = 1.0f, appliedPitch_ = 1.0f;
};

} // namespace platform
