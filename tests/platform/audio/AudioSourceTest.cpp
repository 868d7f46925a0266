// Audio sources on the real mixer under SDL's dummy audio driver: the listener pause, the
// per-source exemption, the system pause, one-shots and pitch, checked against the mixer's
// own channel state.
#include "platform/Audio.hpp"
#include "platform/Install.hpp"
#include "platform/audio/MixerDevice.hpp"
#include "support/TestWorld.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

using namespace platform;

namespace {

// Runs AudioSource objects against a real MixerDevice and reads the result back from SDL_mixer. A
// source gives a voice number, the device maps it to a channel, and state() asks the mixer about
// that channel, so the tests do not rely on the source's own view.
class MixerAudio : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL reads this variable when the audio device is opened, so it has to be set before
        // installAudio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        installAudio(world.engine, false);
        ASSERT_TRUE(Audio::device().real()) << "the dummy driver should open";
        // The cast gives the tests channelOf and channelCount. The pointer is borrowed from Audio.
        // A failed assertion in SetUp keeps the test body from running with a null mixer.
        mixer = dynamic_cast<MixerDevice*>(&Audio::device());
        ASSERT_NE(mixer, nullptr);
    }

    // Sets the fields but does not start the source, so a test can change the pause state or
    // volume first.
    AudioSource* source(const char* name, const char* clip, bool loop, bool exempt = false) {
        auto* s = world.make(name)->addComponent<AudioSource>();
        s->clip = Audio::clip(clip);
        s->loop = loop;
        s->ignoreListenerPause = exempt;
        return s;
    }
    int channel(int voice) const { return mixer->channelOf(voice); }
    // The voice is read at the time of the call. After a source is stopped or restarted this may
    // not be the earlier voice, so tests that follow one sound keep its number.
    int channel(const AudioSource* s) const { return channel(s->voice()); }
    // What the mixer says about the channel of a voice: sounding, held, or gone.
    enum class State { Sounding, Held, Gone };
    // The negative check must come first, because Mix_Playing(-1) counts all playing channels
    // instead of asking about one. Mix_Playing is also true for a paused channel, so "held" needs
    // the separate Mix_Paused check.
    State state(int voice) const {
        const int ch = channel(voice);
        if (ch < 0 || !Mix_Playing(ch)) return State::Gone;
        return Mix_Paused(ch) ? State::Held : State::Sounding;
    }
    State state(const AudioSource* s) const { return state(s->voice()); }

    testing_support::TestWorld world;
    MixerDevice* mixer = nullptr;
};

TEST_F(MixerAudio, ListenerPauseHoldsEverySourceButTheExemptOnes) {
    auto* music = source("BGSound", "menu_music", true);
    // The exempt source plays a loop, so it cannot reach its end and look silent for a reason
    // other than the pause.
    auto* click = source("Click", "engine", true, true);
    music->play();
    click->play();
    // Separate channels are needed for the states below to mean anything; on a shared one, both
    // sources would read the same.
    ASSERT_NE(channel(music), channel(click));
    EXPECT_EQ(state(music), State::Sounding);

    Audio::setListenerPaused(true);
    EXPECT_EQ(state(music), State::Held);
    EXPECT_EQ(state(click), State::Sounding);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(click->isPlaying());

    Audio::setListenerPaused(false);
    EXPECT_EQ(state(music), State::Sounding);
    EXPECT_EQ(state(click), State::Sounding);
}

TEST_F(MixerAudio, ExemptionChangedDuringThePauseTakesEffectAtOnce) {
    auto* music = source("BGSound", "menu_music", true);
    music->play();
    Audio::setListenerPaused(true);
    // The setter acts on the sounding voice at once, with no frame in between. Writing the field
    // directly is picked up at the end of a frame instead, which a later test covers.
    music->setIgnoreListenerPause(true);
    EXPECT_EQ(state(music), State::Sounding);
    music->setIgnoreListenerPause(false);
    EXPECT_EQ(state(music), State::Held);
}

TEST_F(MixerAudio, SourceStartedDuringTheListenerPauseStaysHeldUnlessExempt) {
    Audio::setListenerPaused(true);
    auto* music = source("BGSound", "game_music", true);
    auto* click = source("Click", "engine", true, true);
    music->play();
    click->play();
    EXPECT_EQ(state(music), State::Held) << "playing a chunk unpauses its channel; the source must hold it";
    EXPECT_EQ(state(click), State::Sounding);
    // Passing -1 asks for the volume without changing it. Full volume shows that the source is
    // held by pausing the channel and not by muting it.
    EXPECT_EQ(Mix_Volume(channel(music), -1), MIX_MAX_VOLUME) << "a held start keeps its volume for the resume";
    // Restarting a held source keeps it held.
    music->play();
    // A restart plays the chunk again, which would leave the channel sounding unless the hold is
    // applied a second time.
    EXPECT_EQ(state(music), State::Held);

    Audio::setListenerPaused(false);
    EXPECT_EQ(state(music), State::Sounding);
}

TEST_F(MixerAudio, SystemPauseHoldsEverythingAndReleasesOnlyWhatTheListenerAllows) {
    auto* music = source("BGSound", "menu_music", true);
    auto* click = source("Click", "engine", true, true);
    music->play();
    click->play();
    Audio::setListenerPaused(true);

    // The two pauses are kept apart: the system pause holds every voice, and lifting it must not
    // lift the listener pause that is still on.
    Audio::setSystemPaused(true);
    EXPECT_EQ(state(music), State::Held);
    EXPECT_EQ(state(click), State::Held) << "focus loss holds exempt sources too";
    // This source starts while the system pause is on. Its exemption does not help until that
    // pause ends, and then it sounds without another play().
    auto* late = source("Late", "engine", true, true);
    late->play();
    EXPECT_EQ(state(late), State::Held);

    Audio::setSystemPaused(false);
    EXPECT_EQ(state(music), State::Held) << "still held by the listener pause";
    EXPECT_EQ(state(click), State::Sounding);
    EXPECT_EQ(state(late), State::Sounding);

    Audio::setListenerPaused(false);
    EXPECT_EQ(state(music), State::Sounding);
}

TEST_F(MixerAudio, SuspendedEngineHoldsAudioUntilItResumes) {
    auto* click = source("Click", "engine", true, true);
    click->play();
    world.engine.suspend();
    // Frames still run while the engine is suspended, and the hold is checked after one has
    // passed.
    world.frame();
    EXPECT_EQ(state(click), State::Held);
    world.engine.resume();
    world.frame();
    EXPECT_EQ(state(click), State::Sounding);
}

TEST_F(MixerAudio, OneShotsFollowThePauseRules) {
    auto* plain = source("Horn", "horn", false);
    auto* exempt = source("Click", "click", false, true);
    Audio::setListenerPaused(true);
    // The clip is given in the call, so the source named Click plays the horn here and not its own
    // clip. The horn is long enough to be still sounding at the checks that follow.
    plain->playOneShot(Audio::clip("horn"));
    exempt->playOneShot(Audio::clip("horn"));
    ASSERT_EQ(plain->oneShotVoices().size(), 1u);
    ASSERT_EQ(exempt->oneShotVoices().size(), 1u);
    // One-shots have voice numbers separate from the source's main voice. They are copied here so
    // that the same two sounds are followed through all the pauses.
    const int held = plain->oneShotVoices()[0], free = exempt->oneShotVoices()[0];
    EXPECT_EQ(state(held), State::Held);
    EXPECT_EQ(state(free), State::Sounding);

    Audio::setSystemPaused(true);
    EXPECT_EQ(state(free), State::Held);
    Audio::setSystemPaused(false);
    Audio::setListenerPaused(false);
    EXPECT_EQ(state(held), State::Sounding);
    EXPECT_EQ(state(free), State::Sounding);
}

TEST_F(MixerAudio, OneShotEndsAndFreesItsChannel) {
    auto* s = source("Click", "click", false);
    s->playOneShot(Audio::clip("click")); // 40 ms
    // The number is kept because the voice must still be asked about after it has ended, when the
    // source may no longer list it.
    const int v = s->oneShotVoices().at(0);
    EXPECT_TRUE(mixer->playing(v));
    // The dummy driver plays in real time, so the test has to wait. The deadline turns a voice
    // that does not end into a failure instead of an endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (mixer->playing(v) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(mixer->playing(v));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(state(v), State::Gone);
}

// The mixer plays clips from their own samples: a clip its owners drop while it plays stays
// whole until it stops, and is let go once nothing plays it.
TEST_F(MixerAudio, ClipsDroppedWhilePlayingLastUntilTheyStop) {
    // One clip already has the mixer's rate and the other has half of it and needs converting, so
    // both ways of feeding the mixer are covered.
    for (const int clipRate : {MixerDevice::rate, MixerDevice::rate / 2}) {
        auto tone = std::make_shared<AudioClip>();
        tone->sampleRate = clipRate;
        for (int i = 0; i < clipRate / 5; ++i)
            tone->samples.push_back(std::int16_t(8000 * std::sin(2 * M_PI * 441.0 * i / clipRate)));
        // A weak pointer shows whether the clip still exists without keeping it alive.
        std::weak_ptr<const AudioClip> watch = tone;
        // The move gives up the test's own reference, so from here on only the mixer's side can
        // keep the samples alive.
        const int v = mixer->play(std::move(tone), 1.0f, 1.0f, true, false);
        ASSERT_GE(v, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_EQ(state(v), State::Sounding) << clipRate;
        EXPECT_FALSE(watch.expired()) << clipRate;
        mixer->stop(v);
        // The release is checked after another clip has been started, so the mixer may let go of a
        // stopped clip as late as the next play.
        const int other = mixer->play(Audio::clip("click"), 1.0f, 1.0f, false, false);
        EXPECT_TRUE(watch.expired()) << clipRate;
        mixer->stop(other);
    }
}

TEST_F(MixerAudio, ManyVoicesAtOnceGetTheirOwnChannels) {
    auto* s = source("Horn", "horn", false);
    // Three times the initial number of channels forces the mixer to add more while earlier voices
    // are sounding.
    const int n = MixerDevice::initialChannels * 3;
    for (int i = 0; i < n; ++i) s->playOneShot(Audio::clip("horn"));
    ASSERT_EQ(int(s->oneShotVoices().size()), n);
    std::vector<int> channels;
    for (int v : s->oneShotVoices()) channels.push_back(channel(v));
    // Sorting puts equal channels next to each other, which std::unique needs to find duplicates.
    // It also brings the lowest to the front, so one check there shows that no voice went without
    // a channel.
    std::sort(channels.begin(), channels.end());
    EXPECT_GE(channels.front(), 0);
    EXPECT_EQ(std::unique(channels.begin(), channels.end()), channels.end());
    EXPECT_GE(mixer->channelCount(), n);
    // Stopping the source has to end all its one-shots, not just its main voice.
    s->stop();
    for (int c : channels) EXPECT_FALSE(Mix_Playing(c));
}

TEST_F(MixerAudio, VolumeReachesTheChannel) {
    auto* music = source("BGSound", "menu_music", true);
    music->volume = 0.5f;
    music->play();
    // The mixer's scale is whole numbers up to MIX_MAX_VOLUME, so 0.5 set before play() must
    // arrive as exactly half of it.
    EXPECT_EQ(Mix_Volume(channel(music), -1), MIX_MAX_VOLUME / 2);
    music->setVolume(0.25f);
    EXPECT_EQ(Mix_Volume(channel(music), -1), MIX_MAX_VOLUME / 4);
    music->setVolume(3.0f); // beyond full scale is full scale
    EXPECT_EQ(Mix_Volume(channel(music), -1), MIX_MAX_VOLUME);
    music->volume = 0.5f; // written as a field: applied at the end of the frame
    world.frame();
    EXPECT_EQ(Mix_Volume(channel(music), -1), MIX_MAX_VOLUME / 2);
}

TEST_F(MixerAudio, ExemptionWrittenAsAFieldTakesEffectByTheEndOfTheFrame) {
    // The level's end pauses the listener, then lets the music play on, in one GUI pass.
    auto* music = source("BGSound", "game_music", true);
    music->play();
    Audio::setListenerPaused(true);
    music->ignoreListenerPause = true;
    world.frame();
    EXPECT_EQ(state(music), State::Sounding);
    music->ignoreListenerPause = false;
    world.frame();
    EXPECT_EQ(state(music), State::Held);
}

TEST_F(MixerAudio, StopAndDisableSilenceTheSource) {
    auto* music = source("BGSound", "menu_music", true);
    music->play();
    // The number is saved before stop(), so the check asks about the voice that was playing and
    // not about whatever the source holds afterwards.
    const int v = music->voice();
    music->stop();
    EXPECT_EQ(state(v), State::Gone);
    music->play();
    const int again = music->voice();
    // Deactivating the object must end the voice for good: the expected state is Gone, not Held,
    // so it does not wait to be resumed.
    music->gameObject().setActive(false);
    EXPECT_EQ(state(again), State::Gone);
}

// Counts upward zero crossings of everything the mixer outputs.
std::atomic<long> crossings{0};
// Samples seen by the callback, used as the clock for the pitch measurement. It is atomic, like
// the crossing count, because the mixer calls back from the audio thread while the test reads.
std::atomic<long> frames{0};
// The length is in bytes, hence len / 2 samples of 16 bits. Each sample counts as one frame, so
// the frequency worked out from it holds for one-channel output.
void SDLCALL countCrossings(int, void* stream, int len, void*) {
    // The last sample is kept between calls, so a crossing that falls between two buffers is still
    // counted.
    static std::int16_t last = 0;
    const auto* s = static_cast<const std::int16_t*>(stream);
    for (int i = 0; i < len / 2; ++i) {
        if (last < 0 && s[i] >= 0) ++crossings;
        last = s[i];
    }
    frames += len / 2;
}

TEST_F(MixerAudio, PitchOfALoopChangesItsFrequencyWhilePlaying) {
    // A pure 441 Hz loop, so the pitch shows directly as zero crossings per second; at the
    // mixer's rate and at half of it (as the music is made).
    for (const int clipRate : {MixerDevice::rate, MixerDevice::rate / 2}) {
        auto tone = std::make_shared<AudioClip>();
        tone->name = "tone";
        tone->sampleRate = clipRate;
        // The loop lasts a tenth of a second and holds 44.1 cycles, so the seam loses a fraction
        // of one. That leaves 44 upward crossings per loop, or about 440 a second, well within the
        // tolerance of 20.
        for (int i = 0; i < clipRate / 10; ++i)
            tone->samples.push_back(std::int16_t(8000 * std::sin(2 * M_PI * 441.0 * i / clipRate)));
        auto* engineSound = source("Engine", "engine", true);
        engineSound->clip = tone;
        engineSound->play();
        Mix_RegisterEffect(MIX_CHANNEL_POST, countCrossings, nullptr, nullptr);
        const auto measure = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150)); // let the glide settle
            // The counters are cleared after the glide, so the old pitch does not enter the
            // result. At least a third of a second of output is then gathered.
            crossings = 0;
            frames = 0;
            while (frames < MixerDevice::rate / 3) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Crossings per frame times frames per second give hertz: 147 crossings in rate / 3
            // frames come to 441. Measuring against frames and not wall time keeps thread delays
            // out of the result.
            return double(crossings) * MixerDevice::rate / double(frames);
        };
        const double base = measure();
        engineSound->setPitch(1.5f);
        const double raised = measure();
        engineSound->pitch = 0.6f; // as a field, the way a vehicle writes it each frame
        world.frame();
        const double lowered = measure();
        // The counter is removed before the next rate is tried; left in place it would be
        // registered twice and count everything double.
        Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
        engineSound->stop();
        EXPECT_NEAR(base, 441.0, 20.0) << clipRate;
        // Comparing with the measured base, and not with 441, cancels errors common to both
        // readings.
        EXPECT_NEAR(raised / base, 1.5, 0.08) << clipRate;
        EXPECT_NEAR(lowered / base, 0.6, 0.05) << clipRate;
    }
}

TEST(AudioWithoutDevice, RunsSilentlyAndSaysSoOnce) {
    testing_support::TestWorld world;
    // No driver has this name, so opening the device fails and installAudio has to fall back to
    // the silent one.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    installAudio(world.engine, false);
    // The environment belongs to the whole process, so the usable driver is put back at once for
    // tests that run later.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(Audio::device().real());
    EXPECT_EQ(world.logCount("the game runs without sound"), 1u);
    // The silent device still follows the rules, so headless runs can check them.
    auto* s = world.make("BGSound")->addComponent<AudioSource>();
    s->clip = Audio::clip("menu_music");
    s->loop = true;
    s->play();
    Audio::setListenerPaused(true);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(Audio::device().paused(s->voice()));
    Audio::setListenerPaused(false);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioWithoutDevice, SilentOneShotEndsAfterItsLength) {
    testing_support::TestWorld world;
    // Passing true asks for the silent device directly, so no driver is tried.
    installAudio(world.engine, true);
    auto* s = world.make("Horn")->addComponent<AudioSource>();
    s->playOneShot(Audio::clip("horn")); // 0.8 s
    // The horn lasts 0.8 seconds and has 0.3 left after this. The paused second would finish it if
    // it counted; the last 0.5 seconds bring the played time to 1.0 and end it.
    world.seconds(0.5);
    EXPECT_TRUE(s->isPlaying());
    Audio::setListenerPaused(true); // paused time does not count
    world.seconds(1.0);
    Audio::setListenerPaused(false);
    EXPECT_TRUE(s->isPlaying());
    world.seconds(0.5);
    EXPECT_FALSE(s->isPlaying());
}

} // namespace
