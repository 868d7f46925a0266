// The chase camera keeps the truck in sight: no tree's crown stays between them, whether a
// crown is put in the way or the truck is driven off the road into the woods.
#include "core/GameGUI.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/level/ChaseCamera.hpp"
#include "platform/Install.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace testing_support {
using namespace platform;
using game::ChaseCamera;
using game::SightBlocker;

namespace {
SightBlocker crownAt(glm::vec2 centre, float radius, float bottom, float top) {
    SightBlocker b;
    b.centre = centre;
    b.radius = radius;
    b.bottom = bottom;
    b.top = top;
    return b;
}
} // namespace

TEST(ChaseCamera, ClearFractionFindsWhereTheSightLineEntersACrown) {
    const std::vector<SightBlocker> crown{crownAt({0, 5}, 1, 2, 8)};
    struct Case {
        glm::vec3 from, to;
        float want;
    };
    const Case cases[] = {
        {{0, 4, 0}, {0, 4, 10}, 0.4f},   // straight through
        {{0, 9, 0}, {0, 9, 10}, 1.0f},   // over it
        {{3, 4, 0}, {3, 4, 10}, 1.0f},   // beside it
        {{0, 4, 0}, {0, 4, 3}, 1.0f},    // short of it
        {{0, 0, 0}, {0, 10, 10}, 0.4f},  // climbing into its side
        {{0, 14, 0}, {0, 4, 10}, 0.6f},  // coming down onto its top
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ChaseCamera::clearFraction(c.from, c.to, crown), c.want, 0.011f) << c.from.y << " " << c.to.z;
}

TEST(ChaseCamera, MovesInFrontOfACrownFadesOneTooNearAndGoesBackOut) {
    TestWorld w;
    auto* truck = w.make("Truck");
    truck->tag = "Player";
    auto* tree = w.make("Tree")->addComponent<MeshRenderer>();
    const MaterialRef own = tree->material();
    auto* cam = w.make("Camera")->addComponent<ChaseCamera>();
    auto crowns = std::make_shared<std::vector<SightBlocker>>();
    crowns->push_back(crownAt({0, -7}, 2, 1, 12));
    crowns->back().renderer = tree;
    cam->blockers = crowns;
    const glm::vec3 aim{0, cam->lookHeight, 0};
    const float full = glm::length(glm::vec2(cam->distance, cam->height - cam->lookHeight));
    w.frames(3);
    EXPECT_GE(ChaseCamera::clearFraction(aim, cam->transform().position(), *crowns), 1.0f) << "nothing in the way";
    EXPECT_LT(glm::distance(cam->transform().position(), aim), 6.0f) << "in front of the crown";
    EXPECT_EQ(tree->material(), own);

    (*crowns)[0].centre = {0, -2.5f}; // right behind the truck: the camera cannot get in front
    w.frames(3);
    EXPECT_EQ(cam->fadedCount(), 1u);
    EXPECT_LT(tree->material()->color.a, 0.5f) << "seen through";

    crowns->clear();
    w.seconds(4);
    EXPECT_EQ(tree->material(), own) << "its own look back";
    EXPECT_NEAR(glm::distance(cam->transform().position(), aim), full, 0.5f) << "back out to its place";
}

// Full throttle off the road into the woods of three levels, steering a little: frames in
// which a crown that is not faded lies between the camera and the truck's cab.
TEST(ChaseCamera, DrivingIntoTheWoodsNoCrownHidesTheTruck) {
    for (int level : {5, 6, 7}) {
        TestWorld w;
        installPhysics(w.engine);
        w.engine.setBuildList(game::buildList());
        PrefStore::writeInt("level", level);
        PrefStore::writeString("PlayerCar", "Truck1");
        w.engine.loadSceneImmediately(w.engine.sceneIndexOf("game"));
        w.frame(0.05);
        auto* cam = w.engine.findAny("ChaseCamera")->getComponent<ChaseCamera>();
        ASSERT_TRUE(cam->blockers && !cam->blockers->empty()) << level;
        w.engine.input().injectAxis("Vertical", 1.0f);
        w.engine.input().injectAxis("Horizontal", float(level % 3 - 1) * 0.3f);
        int hidden = 0, faded = 0;
        for (int frame = 0; frame < 1200 && !game::GameGUI::isCrashed; ++frame) {
            w.frame(0.05);
            const glm::vec3 cab = GameObject::findWithTag("Player")->transform().position() + glm::vec3(0, 2.0f, 0);
            for (const SightBlocker& b : *cam->blockers)
                if (ChaseCamera::clearFraction(cab, cam->transform().position(), b) < 0.97f &&
                    b.renderer->material()->color.a > 0.5f) {
                    ++hidden;
                    break;
                }
            faded += cam->fadedCount() > 0;
        }
        std::printf("[figures] level %d off the road: truck hidden in %d frames, a crown faded in %d\n", level, hidden, faded);
        EXPECT_EQ(hidden, 0) << level;
    }
}

} // namespace testing_support
