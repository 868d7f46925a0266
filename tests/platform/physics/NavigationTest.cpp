/*
 * Tests route finding over meshes built from triangles, and agents that move their objects along
 * the routes. The fixture puts an L-shaped road and a separate pad into one surface. Some tests
 * ask that surface for corner points directly; others give an agent a destination and run world
 * frames while it drives. A surface gets its vertices and indices first, then is built, then
 * queried. Agents are not handed a surface: they plan on what is enabled in the world, so the
 * fixture's own surface takes part in every test.
 */
#include "platform/Install.hpp"
#include "platform/Navigation.hpp"
#include "platform/Physics.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Adds a flat rectangle at y 0 as two triangles. Indices start at the current vertex count, so
// rectangles can share one list: with four vertices present, b is 4 and the triangles are 4, 6, 5
// and 4, 7, 6. This winding faces up as long as x0 < x1 and z0 < z1.
void quad(std::vector<glm::vec3>& v, std::vector<std::uint32_t>& idx, float x0, float z0, float x1, float z1) {
    const auto b = std::uint32_t(v.size());
    v.insert(v.end(), {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}});
    idx.insert(idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
}

// An L-shaped road: along x from 0 to 40 (z 0..10), then along z up to 40 (x 30..40); and a
// separate pad far away.
struct NavFixture : ::testing::Test {
    testing_support::TestWorld w;
    NavMeshSurface* surface = nullptr;
    NavFixture() {
        GameObject* road = w.make("Road");
        surface = road->addComponent<NavMeshSurface>();
        // The order fixes the vertex numbers: 0 to 3 and 4 to 7 are the road's legs, 8 to 11 the
        // pad. The background test moves 8 to 11 and relies on this.
        quad(surface->vertices, surface->indices, 0, 0, 40, 10);
        quad(surface->vertices, surface->indices, 30, 10, 40, 40);
        quad(surface->vertices, surface->indices, 100, 100, 120, 120);
        // An EXPECT, since gtest's fatal ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(surface->build());
    }
    // Tests x and z against the two legs with 1 cm of slack; height is ignored. (20, 0, 20) is off
    // the road: too far in z for the first leg, too small in x for the second.
    static bool onRoad(glm::vec3 p) {
        const bool first = p.x >= -0.01f && p.x <= 40.01f && p.z >= -0.01f && p.z <= 10.01f;
        const bool second = p.x >= 29.99f && p.x <= 40.01f && p.z >= -0.01f && p.z <= 40.01f;
        return first || second;
    }
};

TEST_F(NavFixture, PathsTurnTheCornerAndStayOnTheRoad) {
    std::vector<glm::vec3> corners;
    ASSERT_TRUE(surface->findPath({5, 0, 5}, {35, 0, 35}, corners));
    // The straight line between the ends runs through (20, 0, 20), off the road, so a valid path
    // has at least one turn between them.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_NEAR(glm::distance(corners.front(), glm::vec3(5, 0, 5)), 0.0f, 0.5f);
    EXPECT_NEAR(glm::distance(corners.back(), glm::vec3(35, 0, 35)), 0.0f, 0.5f);
    for (std::size_t i = 1; i < corners.size(); ++i)
        for (float t = 0; t <= 1.0f; t += 0.05f)
            EXPECT_TRUE(onRoad(glm::mix(corners[i - 1], corners[i], t))) << "segment " << i << " leaves the road";
    EXPECT_FALSE(surface->findPath({5, 0, 5}, {110, 0, 110}, corners)) << "the pad is not joined to the road";
    EXPECT_FALSE(surface->findPath({5, 0, 5}, {80, 0, 80}, corners)) << "off the mesh";
}

// A level started again builds its surface from the same triangles: it gets the same mesh
// (kept from the first build); a surface of other triangles, or moved, gets its own.
TEST_F(NavFixture, ASurfaceBuiltAgainIsTheSameAndAnotherIsItsOwn) {
    auto pathOf = [](NavMeshSurface& s, glm::vec3 from, glm::vec3 to) {
        std::vector<glm::vec3> corners;
        return s.findPath(from, to, corners) ? corners : std::vector<glm::vec3>{};
    };
    const auto first = pathOf(*surface, {5, 0, 5}, {35, 0, 35});
    // Without this, two failed searches would compare as equal empty paths below.
    ASSERT_FALSE(first.empty());
    GameObject* again = w.make("RoadAgain");
    auto* same = again->addComponent<NavMeshSurface>();
    same->vertices = surface->vertices;
    same->indices = surface->indices;
    ASSERT_TRUE(same->build());
    EXPECT_EQ(pathOf(*same, {5, 0, 5}, {35, 0, 35}), first);

    GameObject* pad = w.make("PadOnly");
    auto* other = pad->addComponent<NavMeshSurface>();
    quad(other->vertices, other->indices, 100, 100, 120, 120);
    ASSERT_TRUE(other->build());
    EXPECT_TRUE(pathOf(*other, {5, 0, 5}, {35, 0, 35}).empty()) << "no road on the pad's mesh";
    EXPECT_FALSE(pathOf(*other, {102, 0, 102}, {118, 0, 118}).empty());

    GameObject* moved = w.make("RoadMoved");
    moved->transform().localPosition = {0, 0, 200};
    auto* shifted = moved->addComponent<NavMeshSurface>();
    shifted->vertices = surface->vertices;
    shifted->indices = surface->indices;
    ASSERT_TRUE(shifted->build());
    EXPECT_TRUE(pathOf(*shifted, {5, 0, 5}, {35, 0, 35}).empty()) << "the road lies 200 m on";
    // Path queries take world points: this is the first route with 200 added to z.
    EXPECT_FALSE(pathOf(*shifted, {5, 0, 205}, {35, 0, 235}).empty());
}

TEST_F(NavFixture, AnAgentDrivesItsObjectAlongThePathAndStops) {
    GameObject* car = w.make("Car");
    car->transform().localPosition = {5, 0, 5};
    auto* agent = car->addComponent<NavMeshAgent>();
    agent->speed = 8.0f;
    w.frame();
    ASSERT_TRUE(agent->setDestination({35, 0, 35}));
    // Accepts 49 to 61 m. Cutting the inner corner at (30, 0, 10) gives about 25.5 + 25.5 = 51 m,
    // the square way round 30 + 30 = 60 m.
    EXPECT_NEAR(agent->remainingDistance(), 25.0f + 30.0f, 6.0f);
    float fastest = 0.0f;
    // The frame limit ends the loop if the agent never arrives; the hasPath check after it then
    // fails.
    for (int i = 0; i < 60 * 20 && agent->hasPath(); ++i) {
        w.frame();
        EXPECT_TRUE(onRoad(car->transform().position()));
        fastest = std::max(fastest, glm::length(agent->velocity()));
    }
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(glm::distance(agent->destination(), glm::vec3(35, 0, 35)), 0.5f);
    // Measured from the agent's own destination, which may differ slightly from the point asked
    // for.
    EXPECT_LE(glm::distance(car->transform().position(), agent->destination()), agent->stoppingDistance + 1e-3f);
    EXPECT_NEAR(fastest, 8.0f, 0.1f);
    EXPECT_GT(car->transform().forward().z, 0.9f); // facing up the second leg
    const glm::vec3 still = car->transform().position();
    w.frames(30);
    EXPECT_EQ(car->transform().position(), still);
}

TEST_F(NavFixture, NoWayThereLeavesTheAgentWithoutAPath) {
    GameObject* car = w.make("Car");
    car->transform().localPosition = {5, 0, 5};
    auto* agent = car->addComponent<NavMeshAgent>();
    w.frame();
    EXPECT_FALSE(agent->setDestination({110, 0, 110}));
    EXPECT_FALSE(agent->hasPath());
    w.frames(10);
    EXPECT_EQ(car->transform().position(), glm::vec3(5, 0, 5));
    // The same goal can be reached while the road is enabled, so the refusal comes from the
    // disabled surface.
    surface->setEnabled(false);
    EXPECT_FALSE(agent->setDestination({35, 0, 35})) << "no surface enabled";
}

TEST_F(NavFixture, BadGeometryIsAnErrorNamingTheObject) {
    auto* bad = w.make("BrokenRoad")->addComponent<NavMeshSurface>();
    bad->vertices = {{0, 0, 0}, {1, 0, 0}};
    // With two vertices only indices 0 and 1 are valid; 5 points past the end.
    bad->indices = {0, 1, 5};
    EXPECT_FALSE(bad->build());
    EXPECT_FALSE(bad->ready());
    EXPECT_TRUE(w.logged("NavMeshSurface on 'BrokenRoad'"));
}

// A kinematic traffic car moved by its agent sets off a roadside trigger on the way.
class Zone : public Component {
public:
    // Keeps repeats, so comparing with a one-item list also proves a single entry.
    std::vector<std::string> entered;
    void onTriggerEnter(const Collision& c) override { entered.push_back(c.tag()); }
};

TEST_F(NavFixture, AKinematicAgentCarriesItsBodyIntoTriggers) {
    installPhysics(w.engine);
    GameObject* zone = w.make("HornZone");
    zone->transform().localPosition = {20, 1, 5};
    auto* zc = zone->addComponent<Collider>();
    zc->isTrigger = true;
    // Spans z 0 to 10, the leg's full width, so the car cannot pass beside it.
    zc->size = {2, 2, 10};
    auto* probe = zone->addComponent<Zone>();
    GameObject* car = w.make("Traffic");
    car->tag = "trafic";
    car->transform().localPosition = {5, 0, 5};
    car->addComponent<Collider>()->center = {0, 0.5f, 0};
    // There is no ground collider here, so a dynamic body would fall instead of following the
    // agent.
    car->addComponent<RigidBody>()->setKinematic(true);
    auto* agent = car->addComponent<NavMeshAgent>();
    w.frame();
    ASSERT_TRUE(agent->setDestination({35, 0, 5}));
    w.seconds(6.0);
    EXPECT_EQ(probe->entered, std::vector<std::string>{"trafic"});
    EXPECT_NEAR(car->transform().position().x, 35.0f, 0.5f);
}

} // namespace

// A surface built on a worker: an agent told where to go waits the planning time (whether or
// not the build is done by then) and then has the same path a surface built at once gives.
TEST_F(NavFixture, AgentsOnASurfaceBuildingInTheBackgroundPlanAtAFixedMoment) {
    GameObject* car = w.make("Car");
    car->transform().localPosition = {5, 0, 5};
    auto* agent = car->addComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->setDestination({35, 0, 35}));
    const std::vector<glm::vec3> atOnce = agent->path();
    ASSERT_FALSE(atOnce.empty());

    GameObject* later = w.make("RoadLater");
    // Kept inactive while the data is filled in, because switching the object on starts the build.
    later->setActive(false);
    auto* background = later->addComponent<NavMeshSurface>();
    background->vertices = surface->vertices;
    // Other triangles than the fixture's (a pad moved), so no kept mesh stands in for the build.
    background->indices = surface->indices;
    // Shifts just the pad's four corners; the road stays the same, so the earlier path is still
    // the right answer.
    for (int i = 8; i < 12; ++i) background->vertices[std::size_t(i)].x += 1.0f;
    background->buildInBackground = true;
    later->setActive(true);
    EXPECT_TRUE(background->building());
    // Accepted although no path exists yet. The fixture's surface is ready and enabled, but the
    // agent still waits because another one is building.
    ASSERT_TRUE(agent->setDestination({35, 0, 35}));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    w.seconds(agent->planningSeconds * 0.5);
    EXPECT_TRUE(agent->pathPending()) << "not before its time, even if the build is done";
    EXPECT_EQ(car->transform().position(), glm::vec3(5, 0, 5));
    // The extra 0.02 s carries the clock past the planning moment instead of stopping right on it.
    w.seconds(agent->planningSeconds * 0.5 + 0.02);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_FALSE(background->building());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->path().front(), atOnce.front());
    EXPECT_EQ(agent->path().back(), atOnce.back());
}
