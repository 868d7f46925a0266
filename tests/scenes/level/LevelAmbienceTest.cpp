// The sound of each level's place: the bed its look names plays (and birds call where the
// look has birdsong), made only after the level's first frame, kept under the engine, silent
// whenever the game's sound rules hold the engine, and gone with the scene.
#include "core/GameGUI.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/level/LevelAmbience.hpp"
#include "scenes/level/LevelScenery.hpp"
#include "platform/Audio.hpp"
#include "platform/Install.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace testing_support {
using namespace platform;

namespace {

// A sound card that keeps what it was asked to play, how loud at most, and whether it is held.
// Nothing ends by itself.
class LoudnessDevice : public AudioDevice {
public:
    struct Voice {
        const AudioClip* clip;
        float loudest;
        bool loop, paused;
    };
    std::map<int, Voice> voices;

    bool real() const override { return false; }
    int play(const ClipRef& clip, float volume, float, bool loop, bool paused) override {
        voices[next_] = {clip.get(), volume, loop, paused};
        return next_++;
    }
    void stop(int v) override { voices.erase(v); }
    void setVolume(int v, float volume) override {
        if (auto it = voices.find(v); it != voices.end()) it->second.loudest = std::max(it->second.loudest, volume);
    }
    void setPitch(int, float) override {}
    void setPaused(int v, bool paused) override {
        if (auto it = voices.find(v); it != voices.end()) it->second.paused = paused;
    }
    bool playing(int v) const override { return voices.count(v) > 0; }
    bool paused(int v) const override { return playing(v) && voices.at(v).paused; }

private:
    int next_ = 1;
};

struct Level {
    TestWorld w;
    LoudnessDevice* device;
    explicit Level(int number, int sound = 1) {
        installPhysics(w.engine);
        installAudio(w.engine, true);
        auto card = std::make_unique<LoudnessDevice>();
        device = card.get();
        Audio::setDevice(std::move(card));
        w.engine.setBuildList(game::buildList());
        PrefStore::writeInt("level", number);
        PrefStore::writeInt("sound", sound);
        PrefStore::writeString("PlayerCar", "Truck1");
        w.engine.loadSceneImmediately(w.engine.sceneIndexOf("game"));
        w.frame();
    }
    game::LevelAmbience* ambience() const {
        GameObject* o = w.engine.find("Ambience");
        return o ? o->getComponent<game::LevelAmbience>() : nullptr;
    }
    AudioSource* bed() const { return ambience()->bed.get(); }
    AudioSource* source(const char* object) const { return w.engine.find(object)->getComponent<AudioSource>(); }
};

double rms(const AudioClip& c) {
    double sum = 0;
    for (auto s : c.samples) sum += double(s) * s;
    return std::sqrt(sum / double(c.samples.size())) / 32768.0;
}

} // namespace

TEST(LevelAmbience, EachPlaceSoundsItsOwnBedUnderTheEngineAndBirdsCallOnlyInBirdsong) {
    const std::map<std::string, std::string> bedOfLook{
        {"spring", "breeze"}, {"valley", "breeze"}, {"autumn", "breeze"}, {"pines", "pine_wind"},
        {"overcast", "wind"}, {"pass", "wind"},     {"dusk", "wind"},     {"rain", "rain"}};
    for (int n = 1; n <= 8; ++n) {
        Level l(n);
        const std::string look = game::LevelScenery::active()->look().name;
        ASSERT_TRUE(bedOfLook.count(look)) << look;
        ASSERT_NE(l.ambience(), nullptr) << n;
        EXPECT_EQ(l.bed()->clip, nullptr) << "nothing is synthesized in the level's first frame";
        l.w.seconds(12, 0.05);
        ASSERT_TRUE(l.ambience()->ready()) << n;
        ASSERT_NE(l.bed()->clip, nullptr) << n;
        EXPECT_EQ(l.bed()->clip->name, bedOfLook.at(look)) << look;
        EXPECT_TRUE(l.bed()->loop);
        EXPECT_TRUE(l.bed()->isPlaying()) << look;
        const bool birdsong = bedOfLook.at(look) == "breeze";
        if (birdsong) EXPECT_GE(l.ambience()->callsPlayed(), 2) << look;
        else EXPECT_EQ(l.ambience()->callsPlayed(), 0) << look;

        // As played: the bed at the top of its swells stays 8 dB or more under the engine, and
        // the nearest bird's call 6 dB or more.
        const AudioSource* engine = GameObject::findWithTag("Player")->getComponent<AudioSource>();
        const double engineLevel = rms(*engine->clip) * engine->volume;
        int calls = 0;
        for (const auto& [id, v] : l.device->voices) {
            const double under = 20 * std::log10(rms(*v.clip) * v.loudest / engineLevel);
            const bool call = v.clip->name.rfind("bird_", 0) == 0;
            if (v.clip->name == bedOfLook.at(look)) {
                EXPECT_LT(under, -8.0) << v.clip->name;
            }
            if (call) {
                EXPECT_LT(under, -6.0) << v.clip->name;
            }
            calls += call;
        }
        EXPECT_EQ(calls, l.ambience()->callsPlayed()) << look;
    }
}

TEST(LevelAmbience, HeldLikeTheEngineWithSoundOffPausedAtTheEndAndUnderAnAd) {
    {
        Level off(1, 0);
        off.w.seconds(12, 0.05);
        EXPECT_TRUE(off.ambience()->ready());
        EXPECT_FALSE(off.bed()->isPlaying()) << "sound off";
        EXPECT_EQ(off.ambience()->callsPlayed(), 0) << "no calls wait to burst out later";
    }
    Level l(3);
    l.w.seconds(6, 0.05);
    ASSERT_TRUE(l.bed()->isPlaying());

    // A full-screen ad on top suspends the game.
    l.w.engine.suspend();
    l.w.frame();
    EXPECT_FALSE(l.bed()->isPlaying()) << "under an ad";
    l.w.engine.resume();
    l.w.frame();
    EXPECT_TRUE(l.bed()->isPlaying());

    // The pause button: held from the next GUI pass, and no calls while the game waits.
    ASSERT_TRUE(l.w.press("OnPause"));
    l.w.frame();
    EXPECT_FALSE(l.bed()->isPlaying()) << "paused";
    const int calls = l.ambience()->callsPlayed();
    l.w.seconds(10, 0.05);
    EXPECT_EQ(l.ambience()->callsPlayed(), calls);
    ASSERT_TRUE(l.w.press("Resume"));
    l.w.frame();
    EXPECT_TRUE(l.bed()->isPlaying()) << "resumed";
    l.w.seconds(12, 0.05);
    EXPECT_GT(l.ambience()->callsPlayed(), calls);

    // The level's end: the music plays on over the dialog, the place falls silent.
    game::GameGUI::levelCompleted = true;
    l.w.frames(2);
    EXPECT_FALSE(l.bed()->isPlaying()) << "at the level's end";
    EXPECT_TRUE(l.source("BGSound")->isPlaying());
}

TEST(LevelAmbience, StopsWhenTheSceneChanges) {
    Level l(7);
    l.w.seconds(3, 0.05);
    ASSERT_TRUE(l.bed()->isPlaying());
    const int voice = l.bed()->voice();
    l.w.engine.loadSceneImmediately(l.w.engine.sceneIndexOf("game")); // the level started again
    l.w.frame();
    EXPECT_FALSE(Audio::device().playing(voice)) << "the rain stops with the level";
    EXPECT_FALSE(l.ambience()->ready()) << "the new level's own bed starts after its first frame";
}

} // namespace testing_support
