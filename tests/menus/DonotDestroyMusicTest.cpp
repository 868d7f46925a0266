/*
 * Checks that one music object lives on across scene changes until the game scene is loaded, and
 * that a static flag then keeps new copies from replacing it. Scenes 1 and 2 of the fixture each
 * create a copy; the tests load scenes by index and run a frame, in which surplus copies remove
 * themselves.
 */
#include "menus/DonotDestroyMusic.hpp"
#include "MenuTestHelpers.hpp"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;

namespace {

struct FlagKeeper : ::testing::Test {
    testing_support::TestWorld w;
    void SetUp() override {
        auto scenes = menu_tests::emptyScenes();
        for (int i : {1, 2}) {
            const std::string n = scenes[std::size_t(i)].name;
            // The name is captured by value because the builder runs long after this loop's local
            // is gone.
            scenes[std::size_t(i)].build = [n](Engine& e) { e.createObject(n + "Jingle")->addComponent<DonotDestroyMusic>(); };
        }
        scenes.push_back({"GAME", [](Engine& e) { e.createObject("Lookalike"); }});
        w.engine.setBuildList(scenes);
    }
    std::vector<GameObject*> jingles() const {
        std::vector<GameObject*> out;
        // Objects marked for destruction can still be in the engine's list and must not count as
        // survivors.
        for (auto& o : w.engine.objects())
            if (!o->destroyMarked() && o->getComponent<DonotDestroyMusic>()) out.push_back(o.get());
        return out;
    }
};

TEST_F(FlagKeeper, FirstCopyIsKeptAndLaterCopiesGoAtStart) {
    w.engine.loadSceneImmediately(1);
    w.frame();
    EXPECT_TRUE(DonotDestroyMusic::isCreated);
    ASSERT_EQ(jingles().size(), 1u);
    GameObject* first = jingles()[0];
    w.engine.loadSceneImmediately(2);
    w.frame();
    ASSERT_EQ(jingles().size(), 1u);
    // Comparing pointers shows that the first copy stayed, not that a new one took over.
    EXPECT_EQ(jingles()[0], first);
    w.engine.loadSceneImmediately(5); // "GAME" is not "game"
    w.frames(2);
    EXPECT_EQ(jingles().size(), 1u);
}

TEST_F(FlagKeeper, AfterGameNoCopySurvivesForTheRestOfTheRun) {
    w.engine.loadSceneImmediately(1);
    w.frame();
    w.engine.loadSceneImmediately(4);
    w.frame();
    EXPECT_TRUE(jingles().empty());
    for (int scene : {1, 2}) {
        w.engine.loadSceneImmediately(scene);
        w.frame();
        EXPECT_TRUE(jingles().empty()) << "the flag stays set";
    }
    EXPECT_TRUE(DonotDestroyMusic::isCreated);
}

} // namespace
