#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/Install.hpp"
#include "platform/Log.hpp"
#include "platform/audio/MixerDevice.hpp"

namespace platform {
namespace {

// Holds the game's audio while the engine is suspended (focus lost, app in the background,
// a full-screen ad on top), applies source settings once a frame, and closes the sound card
// with the engine.
class AudioSystem : public EngineSystem {
public:
    AudioSystem(Engine& engine, const AudioDevice* installed) : engine_(engine), installed_(installed) {}
    ~AudioSystem() override {
        Audio::setSuspended(false);
        if (installed_ && &Audio::device() == installed_) Audio::setDevice(nullptr);
    }
    void afterInput() override { Audio::setSuspended(engine_.suspended()); }
    // Settings that game code wrote as fields this frame (a source told to ignore the pause
    // during a GUI pass, the engine's pitch) reach the mixer before the next frame.
    void endFrame() override { Audio::refreshAll(); }

private:
    Engine& engine_;
    const AudioDevice* installed_;
};

} // namespace

void installAudio(Engine& engine, bool silent) {
    const AudioDevice* installed = nullptr;
    if (!silent) {
        std::string error;
        if (auto device = MixerDevice::open(error)) {
            installed = device.get();
            Audio::setDevice(std::move(device));
        } else {
            Debug::log("No audio device (" + error + "): the game runs without sound");
        }
    }
    engine.addSystem(std::make_unique<AudioSystem>(engine, installed));
}

} // namespace platform
