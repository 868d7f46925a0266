/*
 * Steps the splash scene along its timeline, measured in game time from its first frame. The logo
 * shows until 4 seconds, when the loading screen and music take over and the sound setting is
 * applied; an interstitial follows at 7.5 and the load of the configured scene at 8.5. build()
 * assembles the scene, runs that first frame and notes the time in enabledAt. Stored values, the
 * listener's pause and the test ads have to be in place before it, as the start already uses some
 * of them.
 */
#include "menus/LoadingSceneManager.hpp"
#include "MenuTestHelpers.hpp"
#include "scenes/Scenes.hpp"

#include "platform/Audio.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using namespace game;

namespace {

struct SplashTimeline : ::testing::Test {
    testing_support::TestWorld w;
    GameObject* logo = nullptr;
    GameObject* loading = nullptr;
    GameObject* music = nullptr;
    AudioSource* musicSource = nullptr;
    LoadingSceneManager* splash = nullptr;
    double enabledAt = 0;

    void SetUp() override {
        w.engine.setBuildList(menu_tests::emptyScenes());
        createAdsManagerObject(w.engine);
    }

    void build() {
        logo = w.make("LogoAnimation");
        loading = w.make("LoadingScreen");
        music = w.make("BGSound");
        musicSource = music->addComponent<AudioSource>();
        musicSource->clip = std::make_shared<AudioClip>(AudioClip{"tune", 100, std::vector<std::int16_t>(100)});
        musicSource->loop = true;
        musicSource->playOnAwake = true;
        // The source would play as soon as it is active, so the object is switched off until the
        // splash turns it on when the logo ends.
        music->setActive(false);
        splash = w.make("Splash")->addComponent<LoadingSceneManager>();
        // The references are filled in before the first frame, in which the splash begins its
        // work.
        splash->LogoAnimation = logo;
        splash->LoadingScreen = loading;
        splash->BGSound = music;
        splash->levelName = "MainMenuScene";
        w.frame();
        enabledAt = w.engine.time();
    }
};

TEST_F(SplashTimeline, LogoThenLoadingScreenThenMenuLoadAtEightAndAHalfSeconds) {
    build();
    EXPECT_TRUE(logo->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(music->activeSelf());

    // One check 0.05 seconds early and one at the due time catch a step that comes too soon as
    // well as one that comes late.
    menu_tests::runUntilGameTime(w, enabledAt + 3.95);
    EXPECT_TRUE(logo->activeSelf());
    menu_tests::runUntilGameTime(w, enabledAt + 4.0);
    EXPECT_FALSE(logo->activeSelf());
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_TRUE(music->activeSelf());
    EXPECT_TRUE(musicSource->isPlaying());

    menu_tests::runUntilGameTime(w, enabledAt + 8.45);
    EXPECT_EQ(splash->loadOperation(), nullptr);
    EXPECT_EQ(w.engine.activeSceneName(), "");
    menu_tests::runUntilGameTime(w, enabledAt + 8.5);
    // The load runs as an operation of its own, so it gets two more frames to finish and switch
    // scenes.
    w.frames(2);
    EXPECT_EQ(w.engine.activeSceneName(), "MainMenuScene") << "loaded by the configured name";
}

TEST_F(SplashTimeline, ScaledTimeStretchesTheTimeline) {
    build();
    w.engine.timeScale = 0.5f;
    w.seconds(7.9); // 3.95 s of game time
    EXPECT_TRUE(logo->activeSelf());
    // 7.9 + 0.2 = 8.1 seconds at half speed is 4.05 seconds of game time, just past the logo's
    // end.
    w.seconds(0.2);
    EXPECT_TRUE(loading->activeSelf());
}

TEST_F(SplashTimeline, AbsentSoundKeyIsCreatedWithoutAFlush) {
    build();
    EXPECT_TRUE(w.logged("Key is setting..."));
    EXPECT_EQ(PrefStore::readInt("sound"), 1);
    // Still dirty: the new key is set in memory but this start does not save it.
    EXPECT_TRUE(PrefStore::dirty());
}

TEST_F(SplashTimeline, PresentSoundKeyIsLeftAlone) {
    PrefStore::writeInt("sound", 0);
    build();
    EXPECT_FALSE(w.logged("Key is setting..."));
    EXPECT_EQ(PrefStore::readInt("sound"), 0);
}

TEST_F(SplashTimeline, SoundSettingAppliedWhenTheLogoEnds) {
    struct Case {
        std::optional<int> stored;
        bool pausedBefore;
        bool pausedAfter;
    };
    // 0 pauses the listener and 1 releases it, so those cases begin in the opposite state to make
    // the change visible. 7 runs from both states, since one alone could not tell "left as it was"
    // from "always set".
    const Case cases[] = {
        {std::nullopt, true, false}, // absent becomes 1
        {0, false, true},
        {1, true, false},
        {7, true, true},  // any other value keeps the pause as it was
        {7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stored ? std::to_string(*c.stored) : "absent") << " paused " << c.pausedBefore);
        PrefStore::deleteAll();
        if (c.stored) PrefStore::writeInt("sound", *c.stored);
        // The listener's pause is global, so each case sets it instead of inheriting the result of
        // the one before.
        Audio::setListenerPaused(c.pausedBefore);
        build();
        EXPECT_EQ(Audio::listenerPaused(), c.pausedBefore) << "nothing changes before the logo ends";
        menu_tests::runUntilGameTime(w, enabledAt + 4.0);
        EXPECT_EQ(Audio::listenerPaused(), c.pausedAfter);
        // The music object is switched on either way; under a pause its source is held instead of
        // heard.
        EXPECT_EQ(musicSource->heldByPause(), c.pausedAfter) << "the pause silences the music too";
        // Leaves the splash scene so that the next case builds its own without this one still
        // running beside it.
        w.engine.loadSceneImmediately(0);
    }
}

TEST_F(SplashTimeline, AdsAskedAtStartAndInterstitialShownAtSevenAndAHalfSeconds) {
    // Installed before build() because the banner and the interstitial are requested in the start
    // frame.
    menu_tests::installTestAds(w.engine);
    build();
    auto& m = menu_tests::ads();
    ASSERT_NE(m.bannerViewTopCenter, nullptr) << "top banner requested at start";
    EXPECT_TRUE(m.bannerStatusTopCenter) << "requested, not yet shown";
    menu_tests::runUntilGameTime(w, enabledAt + 7.45);
    ASSERT_NE(m.interstitialAd, nullptr) << "the interstitial was requested at start and has loaded";
    EXPECT_FALSE(w.logged("Showing interstitial ad."));
    menu_tests::runUntilGameTime(w, enabledAt + 7.5);
    EXPECT_TRUE(w.logged("Showing interstitial ad."));
    // The ad covers the game for its countdown; the menu load follows a second of game time later.
    w.seconds(4.5);
    // The load was one second of game time away, so the 4.5 seconds leave up to 3.5 for the ad's
    // countdown.
    EXPECT_EQ(w.engine.activeSceneName(), "MainMenuScene");
}

} // namespace
