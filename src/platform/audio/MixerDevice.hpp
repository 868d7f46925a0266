#pragma once
// The sound card behind Audio, on SDL_mixer: one mixer channel per voice, channels added as
// more voices play at once. The mixer runs at 44.1 kHz mono and plays clips from their own
// samples (a clip is kept while the mixer may play it): a looping voice reads its clip at
// the clip's rate times its pitch, a one-shot at another rate is resampled when it starts.
//
// Pitch: the mixer has none of its own. A looping voice is pitched live by a per-channel
// effect that reads the clip at the pitch rate (linear interpolation), gliding to a new
// pitch over about 30 ms, so the engine loop follows the engine speed smoothly. A one-shot
// is resampled when it starts; changing the pitch of a one-shot already playing does nothing.
#include "platform/Audio.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace platform {

class MixerDevice : public AudioDevice {
public:
    static constexpr int rate = 44100;
    static constexpr int initialChannels = 16;
    static constexpr int maxChannels = 256; // beyond this a new voice is refused (-1)

    // Opens SDL's audio subsystem and the mixer; nullptr and the reason when no device opens.
    static std::unique_ptr<MixerDevice> open(std::string& error);
    ~MixerDevice() override;
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    bool real() const override { return true; }
    int play(const ClipRef& clip, float volume, float pitch, bool loop, bool paused) override;
    void stop(int voice) override;
    void setVolume(int voice, float volume) override;
    void setPitch(int voice, float pitch) override;
    void setPaused(int voice, bool paused) override;
    bool playing(int voice) const override;
    bool paused(int voice) const override;

    // The mixer channel a live voice plays on, -1 once it has finished or was stopped.
    int channelOf(int voice) const;
    int channelCount() const { return int(slots_.size()); }

    struct Pcm;
    struct Slot;

private:
    MixerDevice();
    const Pcm* pcmFor(const ClipRef& clip);
    bool sounding(const Pcm& pcm) const;
    int freeChannel();
    Slot* live(int voice) const;

    std::map<const AudioClip*, std::unique_ptr<Pcm>> pcm_;
    std::vector<std::unique_ptr<Slot>> slots_; // one per mixer channel
    int nextVoice_ = 1;
};

} // namespace platform
