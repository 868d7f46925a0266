#include "core/GameGUI.hpp"
#include "core/Jeep.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/Trucks.hpp"
#include "scenes/level/LevelScenery.hpp"
#include "scenes/content/GroundDetail.hpp"
#include "platform/Install.hpp"
#include "platform/Meshes.hpp"
#include "platform/Navigation.hpp"
#include "platform/Physics.hpp"
#include "platform/TerrainRenderer.hpp"
#include "platform/Textures.hpp"
#include "platform/VehiclePhysics.hpp"
#include "platform/vehicle/ControlIcons.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace testing_support {
using namespace platform;

namespace {
bool w_active(Engine& e, const std::string& name) {
    GameObject* o = e.findAny(name);
    return o && o->activeSelf();
}

struct GameScene {
    TestWorld w;
    GameScene(int level, const std::string& truck) {
        installPhysics(w.engine);
        w.engine.setBuildList(game::buildList());
        PrefStore::writeInt("level", level);
        PrefStore::writeString("PlayerCar", truck);
        w.engine.loadSceneImmediately(w.engine.sceneIndexOf("game"));
        w.frame();
    }
    int countTagged(const std::string& tag) const { return int(w.engine.findAllWithTag(tag).size()); }
};
} // namespace

TEST(GameScene, StoredChoicesPickTheSceneryAndTheTruck) {
    GameScene s(3, "Truck2");
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(w_active(s.w.engine, "Level" + std::to_string(n)), n == 3) << "Level" << n;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(w_active(s.w.engine, game::truckName(i)), i == 1) << game::truckName(i);
    ASSERT_EQ(s.countTagged("Player"), 1);
    EXPECT_EQ(GameObject::findWithTag("Player")->name, "Truck2");
    auto* level = game::LevelScenery::active();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->number, 3);
    EXPECT_TRUE(level->loaded());
}

TEST(GameScene, EveryLevelCarriesTheTagsItsRulesNeed) {
    for (int n : {1, 8}) {
        GameScene s(n, "Truck1");
        EXPECT_EQ(s.countTagged("ground"), 1) << n;
        EXPECT_GE(s.countTagged("Traffic") + s.countTagged("TrafficCar"), 2) << n;
        EXPECT_GE(s.countTagged("crashed"), 2) << n;
        EXPECT_GE(s.countTagged("trafic"), 1) << n;
        EXPECT_EQ(s.countTagged("levelcomplete"), 1) << n;
        EXPECT_TRUE(s.w.engine.find("StartZone")) << n;
        EXPECT_TRUE(s.w.engine.find("HudCanvas")) << n;
        EXPECT_TRUE(s.w.engine.find("Click")) << n;
        EXPECT_TRUE(s.w.engine.find("BGSound")) << n;
        // The truck stands on its lane at the start, inside the start zone.
        const glm::vec3 truck = GameObject::findWithTag("Player")->transform().position();
        EXPECT_LT(glm::distance(truck, s.w.engine.find("StartZone")->transform().position()), 3.0f) << n;
    }
}

TEST(GameScene, TheSceneryJeepDrivesToItsDestination) {
    GameScene s(2, "Truck1");
    GameObject* jeep = s.w.engine.find("Jeep");
    ASSERT_TRUE(jeep);
    auto* agent = jeep->getComponent<NavMeshAgent>();
    ASSERT_TRUE(agent);
    // Its ground is built on a worker; it plans its way a quarter second in.
    EXPECT_TRUE(agent->pathPending());
    const glm::vec3 dest = s.w.engine.find("JeepDestination")->transform().position();
    const float before = glm::distance(jeep->transform().position(), dest);
    s.w.seconds(0.3f, 0.05);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath()) << "the jeep found a way on the level's ground";
    s.w.seconds(10, 0.05);
    EXPECT_LT(glm::distance(jeep->transform().position(), dest), before - 30);
}

TEST(GameScene, NoChosenLevelBuildsNoScenery) {
    GameScene s(0, "Truck1");
    EXPECT_FALSE(game::LevelScenery::active());
    EXPECT_EQ(s.countTagged("ground"), 0);
}

TEST(GameScene, ABadLevelFileIsAnErrorNamingFileAndFieldNotACrash) {
    const std::string path = ::testing::TempDir() + "broken_level.json";
    std::ofstream(path) << R"({"name": "Broken", "terrain": {"size": 600}, "road": {"points": [[0, 0], [0, 50], [0, 100], [9]]}})";
    TestWorld w;
    installPhysics(w.engine);
    auto* root = w.make("Level1");
    root->setActive(false);
    auto* scenery = root->addComponent<game::LevelScenery>();
    scenery->dataFile = path;
    root->setActive(true);
    EXPECT_FALSE(scenery->loaded());
    EXPECT_TRUE(w.logged("broken_level.json: road.points[3]: expected [x, z]"));
    ASSERT_EQ(w.engine.findAllWithTag("ground").size(), 1u) << "a plain ground to stand on";
    w.frames(30);
}

} // namespace testing_support

namespace testing_support {

TEST(GameScene, ALevelEndingWhileAPauseIsPendingStillOffersItsButtons) {
    GameScene s(1, "Truck1");
    s.w.seconds(1.0);
    ASSERT_TRUE(s.w.press("OnPause"));
    ASSERT_TRUE(s.w.engine.find("LoadingDialog"));
    game::GameGUI::levelCompleted = true; // the finish is reached before the pause dialog opens
    s.w.frames(2);
    ASSERT_TRUE(s.w.engine.find("SuccessDialog"));
    EXPECT_TRUE(s.w.engine.find("LoadingDialog")) << "the busy panel stays, as the pause left it";
    ASSERT_TRUE(s.w.press("Next")); // the shop loads at the end of the frame of the tap
    EXPECT_EQ(s.w.engine.activeSceneName(), "VehicleSelectScene");
}

} // namespace testing_support

namespace testing_support {

// The pedals and arrows are drawn above the retained UI: they leave the screen while the busy
// panel or a dialog is up, so nothing of theirs lies over a dialog or under the rectangle ad.
TEST(GameScene, OnScreenControlsLeaveWhileAPanelIsUp) {
    GameScene s(1, "Truck1");
    auto* truck = GameObject::findWithTag("Player")->getComponent<VehiclePhysics>();
    auto drawsPedals = [&] {
        for (auto& c : s.w.engine.gui().drawn().cmds)
            if (c.texture == controlIcons::gasPedal()) return true;
        return false;
    };
    s.w.seconds(0.5);
    EXPECT_TRUE(drawsPedals());
    ASSERT_TRUE(s.w.press("OnPause"));
    EXPECT_FALSE(truck->mobileControls);
    EXPECT_FALSE(drawsPedals());
    s.w.seconds(1.6);
    ASSERT_TRUE(s.w.engine.find("PausedDialog"));
    EXPECT_FALSE(drawsPedals());
    ASSERT_TRUE(s.w.press("Resume"));
    s.w.frame();
    EXPECT_TRUE(drawsPedals());
    game::GameGUI::isCrashed = true;
    s.w.frame();
    ASSERT_TRUE(s.w.engine.find("FailedDialog"));
    EXPECT_FALSE(drawsPedals()) << "gone in the frame the dialog opens";
}

} // namespace testing_support

namespace testing_support {

// A truck that leaves the road meets the rocks as solid, not as pictures it passes through: a
// ray dropped onto each rock stops on its top, above the ground.
TEST(GameScene, RocksBesideTheRoadAreSolid) {
    GameScene s(5, "Truck1");
    int rocks = 0;
    for (auto& o : s.w.engine.objects()) {
        if (o->name != "Rock" || !o->activeInHierarchy()) continue;
        ++rocks;
        const glm::vec3 c = o->transform().position();
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(c + glm::vec3(0, 20, 0), {0, -1, 0}, 40, hit));
        EXPECT_EQ(hit.object, o.get());
        EXPECT_GT(hit.point.y, c.y + 0.4f);
        // Its hull holds every corner of the stone drawn there, each once.
        const std::vector<glm::vec3>& hull = o->getComponent<Collider>()->points;
        for (const glm::vec3& p : o->getComponent<MeshRenderer>()->mesh->positions)
            ASSERT_EQ(std::count(hull.begin(), hull.end(), p), 1);
        for (const glm::vec3& p : hull) ASSERT_EQ(std::count(hull.begin(), hull.end(), p), 1);
    }
    EXPECT_GT(rocks, 0);
}

// So are the trees along the road, on every side of the land: a ray along the ground into
// each trunk meets it.
TEST(GameScene, TreesBesideTheRoadAreSolid) {
    GameScene s(8, "Truck1");
    const auto* scenery = game::LevelScenery::active();
    ASSERT_TRUE(scenery);
    int trees = 0;
    for (auto& o : s.w.engine.objects()) {
        if (o->name != "Tree" || !o->activeInHierarchy()) continue;
        const glm::vec3 foot = o->transform().position();
        if (scenery->ground()->distanceToRoad(foot.x, foot.z) >= game::roadDistanceCap) continue;
        ++trees;
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(foot + glm::vec3(-1, 3, 0.1f), {1, 0, 0}, 1, hit)) << foot.x << ", " << foot.z;
        EXPECT_EQ(hit.object->name, "TreeTrunks");
    }
    EXPECT_GT(trees, 200);
}

} // namespace testing_support

namespace testing_support {

// The farm tracks that cross the roads lie on the land and stop at the verge: no strip over
// the asphalt and its markings, no edge standing out of the grass or sunk under it.
TEST(GameScene, FarmTracksLieOnTheLandAndLeaveTheRoadClear) {
    int tracks = 0;
    for (int level = 1; level <= 8; ++level) {
        GameScene s(level, "Truck1");
        const auto* scenery = game::LevelScenery::active();
        ASSERT_TRUE(scenery);
        const float clear = scenery->data().road.width * 0.5f + meshes::RoadStyle{}.vergeWidth;
        for (auto& o : s.w.engine.objects()) {
            if (o->name != "FarmTrack" || !o->activeInHierarchy()) continue;
            ++tracks;
            // The track and its cheaper stand-in for afar.
            const Mesh& near = *o->getComponent<MeshRenderer>()->mesh;
            ASSERT_TRUE(near.farMesh);
            EXPECT_LT(near.farMesh->indices.size() * 3, near.indices.size()) << "level " << level;
            for (const Mesh* m : {&near, static_cast<const Mesh*>(near.farMesh.get())}) {
                ASSERT_FALSE(m->positions.empty());
                for (const glm::vec3& v : m->positions) {
                    float side = 0;
                    scenery->road()->project(v, side);
                    EXPECT_GE(std::abs(side), clear - 1.9f) << "level " << level; // the track's half width past the verge
                    const float above = v.y - scenery->ground()->heightAt(v.x, v.z);
                    EXPECT_GT(above, 0.0f) << "level " << level;
                    EXPECT_LT(above, 0.1f) << "level " << level;
                }
            }
        }
    }
    EXPECT_GT(tracks, 0);
}

} // namespace testing_support


namespace testing_support {

// The weather reaches the renderer: shadows soft under the overcast and the rain, crisp in
// clear sun. The land and the road wear the ground's detail texture, and the land's vertex
// alpha names the kind of ground: grass in the open, stonier on the verge by the asphalt.
TEST(GameScene, TheLooksShadowsReachTheRendererAndTheGroundWearsItsDetail) {
    for (int level : {1, 5, 7, 8}) {
        GameScene s(level, "Truck1");
        const auto* scenery = game::LevelScenery::active();
        ASSERT_TRUE(scenery);
        const std::string& look = scenery->look().name;
        const float softness = RenderSettings::current().shadowSoftness;
        EXPECT_FLOAT_EQ(softness, scenery->look().shadowSoftness) << look;
        if (look == "overcast" || look == "rain") EXPECT_GE(softness, 0.5f) << look;
        else EXPECT_LT(softness, 0.2f) << look;

        GameObject* ground = GameObject::findWithTag("ground");
        ASSERT_TRUE(ground);
        const auto* land = ground->getComponent<TerrainRenderer>();
        ASSERT_TRUE(land && land->material());
        const TextureId detail = land->material()->detail;
        const TextureData* pixels = Textures::get(detail);
        ASSERT_TRUE(pixels) << look;
        EXPECT_EQ(pixels->width, game::content::groundDetailSize);
        EXPECT_EQ(pixels->height, game::content::groundDetailSize);
        int roads = 0;
        for (auto& o : s.w.engine.objects())
            if (o->name == "RoadSurface") {
                ++roads;
                EXPECT_EQ(o->getComponent<MeshRenderer>()->material()->detail, detail) << look;
            }
        EXPECT_GT(roads, 0);

        // Beside the road, a metre past the verge, and 40 m out in the open.
        const game::RoadPoint p = scenery->road()->at(scenery->road()->length() * 0.5f);
        const float edge = scenery->data().road.width * 0.5f + meshes::RoadStyle{}.vergeWidth;
        auto kindAt = [&](float off) {
            glm::vec3 q = p.position + p.right * off;
            q.y = scenery->ground()->heightAt(q.x, q.z);
            return land->coloring(q, {0, 1, 0}).a;
        };
        EXPECT_GE(kindAt(edge + 1), groundKind::dirt) << look;
        EXPECT_LT(kindAt(edge + 1), groundKind::asphalt) << look;
        EXPECT_GE(kindAt(40), groundKind::grass - 1e-4f) << look;
        EXPECT_LE(kindAt(40), groundKind::dirt + 1e-4f) << look;
    }
}

} // namespace testing_support

namespace testing_support {

// Roadside posts and curve signs keep out of the rivers and off their banks, as the trees do.
TEST(GameScene, RoadsideMarkersKeepClearOfTheWater) {
    GameScene s(3, "Truck1");
    const auto* scenery = game::LevelScenery::active();
    ASSERT_TRUE(scenery);
    const auto& ground = *scenery->ground();
    ASSERT_FALSE(ground.water.empty());
    int markers = 0;
    for (auto& o : s.w.engine.objects()) {
        if ((o->name != "Post" && o->name != "CurveSign") || !o->activeInHierarchy()) continue;
        ++markers;
        const glm::vec3 c = o->transform().position();
        for (float r : {0.0f, 1.5f, 3.0f})
            for (int k = 0; k < 8; ++k) {
                const float a = float(k) * 0.785398f;
                const float x = c.x + r * std::cos(a), z = c.z + r * std::sin(a);
                EXPECT_FALSE(ground.wet(x, z, 1.0f)) << o->name << " at " << c.x << ", " << c.z;
            }
    }
    EXPECT_GT(markers, 20);
}

} // namespace testing_support
