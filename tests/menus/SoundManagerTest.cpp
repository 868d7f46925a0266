/*
 * Follows music objects through scene loads to see which copy SoundManager lets live. Scenes 0 to
 * 3 each build their own object tagged "music", scene 4 is the gameplay scene without one, and
 * scenes 5 and 6 have names that merely resemble the gameplay scene's. The tests load a scene, run
 * at least one frame and then look at the tagged objects that are left. An object's name tells
 * which scene it came from.
 */
#include "menus/SoundManager.hpp"
#include "MenuTestHelpers.hpp"

#include "platform/Audio.hpp"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;

namespace {

// Scenes that each bring their own tagged music copy (the gameplay scene brings none).
struct MusicKeeper : ::testing::Test {
    testing_support::TestWorld w;
    // The clip loops, so isPlaying() turning false would mean the source was stopped, not that a
    // short tune had run out.
    static GameObject* makeMusic(Engine& e, const std::string& name) {
        auto* o = e.createObject(name);
        o->tag = "music";
        o->addComponent<SoundManager>();
        auto* src = o->addComponent<AudioSource>();
        src->clip = std::make_shared<AudioClip>(AudioClip{"tune", 100, std::vector<std::int16_t>(100)});
        src->loop = true;
        src->playOnAwake = true;
        return o;
    }
    void SetUp() override {
        auto scenes = menu_tests::emptyScenes();
        for (int i : {0, 1, 2, 3}) {
            // Taken by value into the builder below, which runs when the scene is loaded, long
            // after this loop's variables are gone.
            const std::string n = scenes[std::size_t(i)].name;
            scenes[std::size_t(i)].build = [n](Engine& e) { makeMusic(e, n + "Music"); };
        }
        // One name differs in case and the next in a trailing space, so a loose comparison of
        // names would show up in the tests.
        scenes.push_back({"Game", [](Engine& e) { e.createObject("GameLookalike"); }});
        scenes.push_back({"game ", [](Engine& e) { e.createObject("GameLookalike2"); }});
        w.engine.setBuildList(scenes);
    }
    std::vector<GameObject*> keepers() const { return w.engine.findAllWithTag("music"); }
};

TEST_F(MusicKeeper, FirstCopySurvivesAndNewcomersGoWithoutARestart) {
    w.engine.loadSceneImmediately(0);
    w.frame();
    ASSERT_EQ(keepers().size(), 1u);
    GameObject* survivor = keepers()[0];
    EXPECT_EQ(survivor->name, "SplashSceneMusic");
    auto* src = survivor->getComponent<AudioSource>();
    EXPECT_TRUE(src->isPlaying());
    // Turns invalid when the component is destroyed, which the raw pointer could not tell.
    const Ref<AudioSource> ref(src);

    // Scene 1 comes twice, so a newcomer is also turned away when its scene has been visited
    // before.
    for (int scene : {1, 2, 3, 1}) {
        w.engine.loadSceneImmediately(scene);
        w.frame();
        ASSERT_EQ(keepers().size(), 1u) << w.engine.activeSceneName();
        EXPECT_EQ(keepers()[0], survivor);
        EXPECT_TRUE(ref.valid());
        EXPECT_TRUE(src->isPlaying());
    }
}

TEST_F(MusicKeeper, InactiveTaggedObjectIsNotCounted) {
    auto* dormant = w.make("Dormant");
    dormant->tag = "music";
    // If the dormant object counted as existing music, the scene's own copy would take itself for
    // a duplicate and the look-up below would find nothing.
    dormant->setActive(false);
    w.engine.loadSceneImmediately(1);
    w.frame();
    EXPECT_NE(w.engine.find("MainMenuSceneMusic"), nullptr);
}

TEST_F(MusicKeeper, GoesInTheGameplaySceneAndReturnsAfterIt) {
    w.engine.loadSceneImmediately(1);
    w.frame();
    // The keeper is carried through the load and this scene adds no copy, so the count is still
    // one until the frame runs.
    w.engine.loadSceneImmediately(4);
    EXPECT_EQ(keepers().size(), 1u) << "kept through the load itself";
    w.frame();
    EXPECT_TRUE(keepers().empty()) << "gone within the first frame of game";
    w.engine.loadSceneImmediately(2);
    w.frame();
    ASSERT_EQ(keepers().size(), 1u);
    // The name proves this is the copy built by scene 2, not the one from scene 1 come back.
    EXPECT_EQ(keepers()[0]->name, "VehicleSelectSceneMusic");
    EXPECT_TRUE(keepers()[0]->getComponent<AudioSource>()->isPlaying());
}

TEST_F(MusicKeeper, SceneNamesThatOnlyLookLikeGameDoNotDestroy) {
    w.engine.loadSceneImmediately(1);
    w.frame();
    for (int scene : {5, 6}) {
        w.engine.loadSceneImmediately(scene);
        // Several frames, so that a removal that came late would be noticed too.
        w.frames(3);
        EXPECT_EQ(keepers().size(), 1u) << "'" << w.engine.activeSceneName() << "'";
    }
}

TEST_F(MusicKeeper, ListenerPauseSilencesTheKeeper) {
    w.engine.loadSceneImmediately(0);
    w.frame();
    Audio::setListenerPaused(true);
    EXPECT_TRUE(keepers()[0]->getComponent<AudioSource>()->heldByPause());
}

} // namespace
