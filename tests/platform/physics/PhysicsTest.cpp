#include "platform/Install.hpp"
#include "platform/Physics.hpp"
#include "support/TestWorld.hpp"
#include "support/TruckRig.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

using namespace platform;

namespace {

// Records what the physics system tells an object.
class Probe : public Component {
public:
    std::vector<std::string> collisions, triggers;
    glm::vec3 seenInUpdate{0.0f}, seenInLateUpdate{0.0f};
    void onCollisionEnter(const Collision& c) override { collisions.push_back(c.other->name + "/" + c.tag()); }
    void onTriggerEnter(const Collision& c) override { triggers.push_back(c.other->name + "/" + c.tag()); }
    void update() override { seenInUpdate = transform().position(); }
    void lateUpdate() override { seenInLateUpdate = transform().position(); }
};

struct PhysicsFixture : ::testing::Test {
    testing_support::TestWorld w;
    PhysicsFixture() { installPhysics(w.engine); }

    GameObject* ground(const std::string& tag = "ground") {
        GameObject* g = w.make("Ground");
        g->tag = tag;
        auto* c = g->addComponent<Collider>();
        c->size = {100, 1, 100};
        c->center = {0, -0.5f, 0};
        g->addComponent<Probe>();
        return g;
    }
    GameObject* box(const std::string& name, glm::vec3 at, float mass = 10.0f) {
        GameObject* b = w.make(name);
        b->transform().localPosition = at;
        b->addComponent<Collider>();
        b->addComponent<RigidBody>()->mass = mass;
        b->addComponent<Probe>();
        return b;
    }
};

TEST_F(PhysicsFixture, SolidsReportTheStartOfATouchOnceToBothWithTheOtherTag) {
    GameObject* g = ground();
    GameObject* b = box("Log", {0, 3, 0});
    b->tag = "Wood";
    w.seconds(3.0);
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(b->getComponent<Probe>()->collisions, std::vector<std::string>{"Ground/ground"});
    EXPECT_EQ(g->getComponent<Probe>()->collisions, std::vector<std::string>{"Log/Wood"});
}

// More touching pairs than the world keeps ready up front: 30 x 30 boxes side by side all
// come to rest on the ground (900 box-ground contacts, and their neighbours close by).
TEST_F(PhysicsFixture, ManyMoreTouchingPairsThanThePoolsHoldAllCollide) {
    GameObject* g = ground();
    g->getComponent<Collider>()->size = {200, 1, 200};
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) boxes.push_back(box("Box", {float(i) * 1.02f - 15, 0.6f, float(j) * 1.02f - 15}));
    w.seconds(1.0);
    for (GameObject* b : boxes) ASSERT_NEAR(b->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsFixture, TriggersReportEntryOfBodiesButNotOfScenery) {
    GameObject* g = ground();
    GameObject* zone = w.make("Zone");
    zone->tag = "levelcomplete";
    zone->transform().localPosition = {0, 1, 0};
    auto* tc = zone->addComponent<Collider>();
    tc->size = {4, 2, 4};
    tc->isTrigger = true;
    auto* zp = zone->addComponent<Probe>();
    GameObject* b = box("Truck", {0, 5, 0});
    b->tag = "Player";
    w.seconds(2.0);
    EXPECT_EQ(zp->triggers, std::vector<std::string>{"Truck/Player"});
    EXPECT_EQ(b->getComponent<Probe>()->triggers, std::vector<std::string>{"Zone/levelcomplete"});
    EXPECT_TRUE(zp->collisions.empty());
    EXPECT_TRUE(g->getComponent<Probe>()->triggers.empty());
    // The trigger does not hold the body up.
    EXPECT_NEAR(b->transform().position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsFixture, ATriggerMovedByGameCodeFindsWhatItReaches) {
    ground();
    GameObject* b = box("Crate", {0, 0.5f, 0});
    w.seconds(0.5);
    GameObject* car = w.make("Car");
    car->tag = "trafic";
    car->transform().localPosition = {10, 1, 0};
    auto* c = car->addComponent<Collider>();
    c->isTrigger = true;
    for (int i = 0; i < 60; ++i) {
        car->transform().localPosition.x -= 0.2f;
        w.frame();
    }
    EXPECT_EQ(b->getComponent<Probe>()->triggers, std::vector<std::string>{"Car/trafic"});
}

TEST_F(PhysicsFixture, OneWorldStepPerEngineFixedStepAndNoneWhileTimeStands) {
    GameObject* b = box("Box", {0, 10, 0});
    w.frame(0.02);
    const auto s0 = Physics::stepCount();
    w.frame(0.1);
    EXPECT_EQ(Physics::stepCount() - s0, 5u);
    w.engine.timeScale = 0.0f;
    const float y = b->transform().position().y;
    w.frames(30);
    EXPECT_EQ(Physics::stepCount() - s0, 5u);
    EXPECT_EQ(b->transform().position().y, y);
}

TEST_F(PhysicsFixture, KinematicBodyStopsWhereItIsAndResumesWhenSwitchedBack) {
    ground();
    GameObject* b = box("Truck", {0, 0.5f, 0}, 1000);
    auto* rb = b->getComponent<RigidBody>();
    w.frame();
    rb->setVelocity({10, 0, 0});
    w.seconds(0.3);
    rb->setKinematic(true);
    const glm::vec3 stop = b->transform().position();
    w.seconds(1.0);
    EXPECT_LT(glm::length(b->transform().position() - stop), 1e-4f);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    // Lifted by game code while kinematic, then released: it falls again.
    b->transform().localPosition.y = 3.0f;
    w.frame();
    rb->setKinematic(false);
    w.seconds(0.3);
    EXPECT_LT(b->transform().position().y, 2.9f);
}

TEST_F(PhysicsFixture, KinematicBodyMovedByCodePushesDynamicBodies) {
    ground();
    GameObject* crate = box("Crate", {0, 0.5f, 0}, 50);
    GameObject* pusher = box("Pusher", {-3, 0.5f, 0}, 500);
    pusher->getComponent<RigidBody>()->setKinematic(true);
    for (int i = 0; i < 60; ++i) {
        pusher->transform().localPosition.x += 0.05f;
        w.frame();
    }
    EXPECT_GT(crate->transform().position().x, 0.5f);
    EXPECT_EQ(crate->getComponent<Probe>()->collisions, (std::vector<std::string>{"Ground/ground", "Pusher/Untagged"}));
}

TEST_F(PhysicsFixture, CollidersOnChildrenFormOneCompoundBody) {
    ground();
    GameObject* b = w.make("Cart");
    b->transform().localPosition = {0, 4, 0};
    b->addComponent<RigidBody>()->mass = 20;
    GameObject* leg = w.make("Leg", b);
    leg->transform().localPosition = {0, -1, 0};
    leg->addComponent<Collider>()->size = {2, 1, 2};
    w.seconds(3.0);
    // Rests on the child's box: its origin 1 m above the box centre.
    EXPECT_NEAR(b->transform().position().y, 1.5f, 0.05f);
}

// Logs built alike turn alike, wherever they lie and however they are rolled about their own
// axis (a load's logs are rolled differently for the look of their bark). A cylinder's own
// inertia differs most from that of its bounding box.
TEST_F(PhysicsFixture, BodiesBuiltAlikeHaveTheSameInertiaWhereverTheyLie) {
    std::vector<GameObject*> logs;
    for (int i = 0; i < 9; ++i) {
        GameObject* lg = w.make("Log" + std::to_string(i));
        lg->transform().localPosition = i == 0 ? glm::vec3(0.0f) : glm::vec3(700.0f - 31.0f * float(i), 40.0f, -900.0f + 17.0f * float(i));
        lg->transform().localRotation = i == 0 ? glm::quat(1, 0, 0, 0)
                                               : glm::angleAxis(glm::half_pi<float>(), glm::vec3(1, 0, 0)) *
                                                     glm::angleAxis(float(i) * 1.1f, glm::vec3(0, 1, 0));
        auto* rb = lg->addComponent<RigidBody>();
        rb->mass = 300;
        rb->linearDamping = rb->angularDamping = 0;
        auto* c = lg->addComponent<Collider>();
        c->shape = ColliderShape::Cylinder;
        c->size = {0.45f, 5.0f, 0.45f};
        logs.push_back(lg);
    }
    for (GameObject* lg : logs) {
        // A push at one end and on the rim: the spin it gives, end over end and about the
        // log's own axis, is the inverse inertia's.
        const glm::quat r = lg->transform().rotation();
        lg->getComponent<RigidBody>()->addForceAtPosition(r * glm::vec3(0, 0, 3000), lg->transform().position() + r * glm::vec3(0.2f, 2, 0));
    }
    w.frame(0.02);
    auto spin = [](GameObject* lg) { // in the log's own axes
        return glm::inverse(lg->transform().rotation()) * lg->getComponent<RigidBody>()->angularVelocity();
    };
    const glm::vec3 reference = spin(logs[0]);
    ASSERT_GT(std::abs(reference.x), 0.1f);
    ASSERT_GT(std::abs(reference.y), 0.1f);
    for (GameObject* lg : logs) EXPECT_LT(glm::distance(spin(lg), reference), 1e-3f * glm::length(reference)) << lg->name;
}

TEST_F(PhysicsFixture, BodiesGoWhenDisabledOrDestroyedAndComeBackWhenEnabled) {
    ground();
    GameObject* b = box("Box", {0, 5, 0});
    auto* rb = b->getComponent<RigidBody>();
    w.frame();
    EXPECT_TRUE(rb->simulated());
    b->setActive(false);
    const float y = b->transform().position().y;
    w.seconds(0.5);
    EXPECT_FALSE(rb->simulated());
    EXPECT_EQ(b->transform().position().y, y);
    b->setActive(true);
    w.seconds(0.5);
    EXPECT_LT(b->transform().position().y, y - 0.5f);
    w.engine.destroy(b);
    w.frames(3);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.object->name, "Ground");
}

TEST_F(PhysicsFixture, NonFiniteValuesNeverReachTheSimulation) {
    ground();
    GameObject* b = box("Box", {0, 0.5f, 0});
    auto* rb = b->getComponent<RigidBody>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    w.frame();
    rb->setVelocity({nan, 0, 0});
    rb->addForce({0, inf, 0});
    rb->addImpulse({0, 0, nan});
    rb->teleport({inf, 0, 0}, glm::quat(1, 0, 0, 0));
    w.seconds(0.5);
    const glm::vec3 p = b->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_TRUE(w.logged("ignored a non-finite velocity"));
}

TEST_F(PhysicsFixture, MovingTheObjectTeleportsItsBody) {
    ground();
    GameObject* b = box("Box", {0, 0.5f, 0});
    w.seconds(0.5);
    b->transform().localPosition = {20, 0.5f, 5};
    w.seconds(0.5);
    EXPECT_NEAR(b->transform().position().x, 20.0f, 1e-3f);
    EXPECT_NEAR(b->transform().position().z, 5.0f, 1e-3f);
    b->getComponent<RigidBody>()->teleport({-4, 0.5f, 0}, glm::quat(1, 0, 0, 0));
    w.frame();
    EXPECT_NEAR(b->transform().position().x, -4.0f, 1e-3f);
}

TEST_F(PhysicsFixture, DrawnPoseIsInterpolatedWhileLogicReadsTheSimulatedPose) {
    GameObject* b = box("Box", {0, 100, 0});
    auto* probe = b->getComponent<Probe>();
    auto* rb = b->getComponent<RigidBody>();
    w.frame(0.02);
    rb->setVelocity({10, 0, 0});
    w.frame(0.02); // one step: x = 0.2
    w.frame(0.01); // no step; half way into the next one
    EXPECT_NEAR(probe->seenInUpdate.x, 0.2f, 1e-3f);
    // Drawn half way between the last two steps (0.0 .. 0.2 m).
    EXPECT_NEAR(probe->seenInLateUpdate.x, 0.1f, 0.01f);
    w.frame(0.01); // the next step lands exactly
    EXPECT_NEAR(probe->seenInUpdate.x, 0.4f, 1e-3f);
}

TEST_F(PhysicsFixture, ReadingABodyWhileItIsDrawnBetweenStepsDoesNotHoldItBack) {
    GameObject* b = box("Box", {0, 100, 0});
    auto* rb = b->getComponent<RigidBody>();
    w.frame();
    rb->setVelocity({10, 0, 0});
    for (int i = 0; i < 60; ++i) {
        w.frame(); // 60 frames a second: drawn between steps
        (void)rb->velocity(); // as the GUI or a camera might
    }
    EXPECT_NEAR(b->transform().position().x, 10.0f, 0.4f);
}

TEST_F(PhysicsFixture, ABodyOnAChildOfAnotherBodyKeepsItsOwnMotion) {
    GameObject* parent = box("Truck", {0, 100, 0});
    GameObject* child = w.make("Log", parent);
    child->transform().localPosition = {0, 0, 5};
    child->addComponent<Collider>();
    auto* childBody = child->addComponent<RigidBody>();
    w.frame();
    parent->getComponent<RigidBody>()->setVelocity({8, 0, 0});
    childBody->setVelocity({0, 0, 4});
    for (int i = 0; i < 60; ++i) {
        w.frame();
        (void)childBody->velocity();
    }
    // Both fall freely: the parent's motion does not carry the child along.
    const glm::vec3 p = child->transform().position();
    EXPECT_NEAR(p.x, 0.0f, 0.05f);
    EXPECT_NEAR(p.z, 5.0f + 4.0f, 0.2f);
    EXPECT_NEAR(parent->transform().position().x, 8.0f, 0.5f); // drawn a little behind, damped
}

TEST_F(PhysicsFixture, RaycastHitsSolidsAndPassesThroughTriggers) {
    GameObject* g = ground();
    GameObject* zone = w.make("Zone");
    zone->transform().localPosition = {0, 2, 0};
    zone->addComponent<Collider>()->isTrigger = true;
    (void)g;
    w.frame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 10, 0}, {0, -2, 0}, 50, hit));
    EXPECT_EQ(hit.object->name, "Ground");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(Physics::raycast({0, 10, 0}, {0, 1, 0}, 50, hit));
}

// A forest's trunks as one big triangle mesh (its shape is made on a worker once it is switched
// on): rays meet the trunks where they stand, at the object's scale, and data changed after
// the switch-on, before the world is next built, is what counts.
TEST_F(PhysicsFixture, BigTriangleMeshesMeetRaysWhereTheirTrianglesAre) {
    GameObject* forest = w.make("Trunks");
    forest->transform().localScale = glm::vec3(2.0f);
    forest->setActive(false);
    auto* c = forest->addComponent<Collider>();
    c->shape = ColliderShape::TriangleMesh;
    // 20 x 10 boxes, 1 m wide and 3 m high, every 5 m: 2400 triangles.
    auto trunk = [&](glm::vec3 foot) {
        const auto base = std::uint32_t(c->points.size());
        for (int i = 0; i < 8; ++i)
            c->points.push_back(foot + glm::vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 3.0f : 0.0f, i & 4 ? 0.5f : -0.5f));
        for (auto [a, b, d, e] : {std::array{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}})
            c->triangles.insert(c->triangles.end(), {base + a, base + b, base + d, base + a, base + d, base + e});
    };
    for (int i = 0; i < 20; ++i)
        for (int k = 0; k < 10; ++k) trunk({float(i) * 5.0f, 0, float(k) * 5.0f});
    forest->setActive(true);
    c->points[0].y = -1; // the first trunk's corner moves after the switch-on
    w.frame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({30, 20, 20}, {0, -1, 0}, 50, hit)); // trunk (3, 2) at x 30, z 20 scaled
    EXPECT_EQ(hit.object, forest);
    EXPECT_NEAR(hit.point.y, 6.0f, 1e-3f);
    EXPECT_FALSE(Physics::raycast({35, 20, 20}, {0, -1, 0}, 50, hit)) << "between the trunks";
    ASSERT_TRUE(Physics::raycast({-1, -1.5f, -0.9f}, {1, 0, 0}, 5, hit)) << "the moved corner counts";
    EXPECT_EQ(hit.object, forest);
}

TEST_F(PhysicsFixture, HeightfieldCarriesBodiesAtItsHeights) {
    GameObject* t = w.make("Terrain");
    auto* c = t->addComponent<Collider>();
    c->shape = ColliderShape::Heightfield;
    c->rows = c->cols = 11;
    c->cellSize = 2.0f;
    for (int r = 0; r < 11; ++r)
        for (int k = 0; k < 11; ++k) c->heights.push_back(3.0f + 0.1f * float(k));
    w.frame();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 20, 0}, {0, -1, 0}, 50, hit));
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f); // middle column
    ASSERT_TRUE(Physics::raycast({4, 20, 0}, {0, -1, 0}, 50, hit));
    EXPECT_NEAR(hit.point.y, 3.7f, 1e-3f);
    // Balls dropped onto it, over cells and their corners, come to rest on the ground.
    std::vector<GameObject*> balls;
    for (float x : {-7.0f, -2.0f, 0.5f, 4.0f, 6.1f}) {
        GameObject* ball = w.make("Ball");
        ball->transform().localPosition = {x, 6, x * 0.5f};
        ball->addComponent<Collider>()->shape = ColliderShape::Sphere;
        ball->addComponent<RigidBody>()->mass = 5;
        balls.push_back(ball);
    }
    w.seconds(1.5, 0.02);
    for (GameObject* ball : balls) {
        const glm::vec3 p = ball->transform().position();
        EXPECT_NEAR(p.y, 3.5f + 0.05f * p.x + 0.5f, 0.03f) << "ball from x " << p.x;
    }
    // Bad data is refused with an error that names the object.
    GameObject* bad = w.make("Broken");
    auto* bc = bad->addComponent<Collider>();
    bc->shape = ColliderShape::Heightfield;
    bc->rows = 3;
    w.frame();
    EXPECT_TRUE(w.logged("Collider on 'Broken'"));
}

} // namespace

// Scenery is checked only through its objects' local values: moving or turning any parent
// above it, or hanging it under another parent, must still carry its collider along. Scenery
// under one parent (a level's rocks) is checked against that parent once, for all of it.
TEST_F(PhysicsFixture, StaticColliderFollowsEveryChangeAboveIt) {
    GameObject* site = w.make("Site");
    GameObject* yard = w.make("Yard", site);
    GameObject* wall = w.make("Wall", yard);
    wall->addComponent<Collider>()->size = {1, 1, 1};
    GameObject* post = w.make("Post", yard);
    post->transform().localPosition = {0, 0, -10};
    post->addComponent<Collider>()->size = {1, 2, 1};
    GameObject* elsewhere = w.make("Elsewhere");
    elsewhere->transform().localPosition = {0, 0, 40};
    auto topAt = [&](glm::vec3 from, GameObject* which) {
        RaycastHit hit;
        return Physics::raycast(from, {0, -1, 0}, 20, hit) && hit.object == which ? hit.point.y : -100.0f;
    };
    auto wallAt = [&](glm::vec3 from) { return topAt(from, wall); };
    w.frame();
    EXPECT_NEAR(wallAt({0, 10, 0}), 0.5f, 1e-3f);
    EXPECT_NEAR(topAt({0, 10, -10}, post), 1.0f, 1e-3f);
    site->transform().localPosition = {5, 0, 0};
    w.frame();
    EXPECT_NEAR(wallAt({5, 10, 0}), 0.5f, 1e-3f);
    EXPECT_EQ(wallAt({0, 10, 0}), -100.0f);
    EXPECT_NEAR(topAt({5, 10, -10}, post), 1.0f, 1e-3f) << "its neighbour under the same parent moves too";
    wall->transform().localPosition = {0, 0, 3};
    w.frame();
    EXPECT_NEAR(topAt({5, 10, -10}, post), 1.0f, 1e-3f) << "moving one leaves the other";
    yard->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    w.frame();
    EXPECT_NEAR(wallAt({8, 10, 0}), 0.5f, 1e-3f);
    EXPECT_EQ(wallAt({5, 10, 0}), -100.0f);
    EXPECT_NEAR(topAt({-5, 10, 0}, post), 1.0f, 1e-3f);
    yard->setParent(elsewhere);
    w.frame();
    EXPECT_NEAR(wallAt({3, 10, 40}), 0.5f, 1e-3f);
    EXPECT_EQ(wallAt({5, 10, 0}), -100.0f);
    EXPECT_NEAR(topAt({-10, 10, 40}, post), 1.0f, 1e-3f);
}

// Cargo resting on a calm truck rides with it, and is a free body again as soon as something
// strikes the truck.
TEST_F(PhysicsFixture, CargoRidesOnACalmCarrierAndBreaksLooseWhenStruck) {
    truck_rig::flatGround(w.engine);
    auto truck = truck_rig::makeTruck(w.engine, {0, 0, 0});
    auto riding = [&] {
        int n = 0;
        for (auto* log : truck.logs) n += log->getComponent<RigidBody>()->riding() ? 1 : 0;
        return n;
    };
    w.seconds(4.0, 0.02);
    EXPECT_EQ(riding(), int(truck.logs.size()));
    std::vector<glm::vec3> seats;
    for (auto* log : truck.logs) seats.push_back(log->transform().position() - truck.position());
    GameObject* rock = box("Rock", {4, 1.2f, 2.5f}, 300);
    rock->getComponent<RigidBody>()->setVelocity({-8, 0, 0}); // thrown at the cab
    int least = 99;
    for (int i = 0; i < 30; ++i) {
        w.frame(0.02);
        least = std::min(least, riding());
    }
    EXPECT_EQ(least, 0);
    rock->setActive(false); // taken away: nothing touches the truck now
    w.seconds(5.0, 0.02);
    EXPECT_EQ(riding(), int(truck.logs.size())) << "at rest on the bed again";
    for (std::size_t i = 0; i < seats.size(); ++i)
        EXPECT_LT(glm::distance(truck.logs[i]->transform().position() - truck.position(), seats[i]), 0.3f) << i;
}

// A riding log is part of the truck's body, but what touches it touches the log: the log hears
// of it, the truck does not, and the load breaks loose. Rays name the log too.
TEST_F(PhysicsFixture, ATouchOnARidingLogIsTheLogsNotTheTrucks) {
    truck_rig::flatGround(w.engine);
    auto truck = truck_rig::makeTruck(w.engine, {0, 0, 0});
    truck.object->addComponent<Probe>();
    GameObject* top = truck.logs.back(); // on the top layer, in the groove of two below
    top->addComponent<Probe>();
    w.seconds(4.0, 0.02);
    ASSERT_TRUE(top->getComponent<RigidBody>()->riding());
    top->getComponent<Probe>()->collisions.clear(); // settling on the bed
    truck.object->getComponent<Probe>()->collisions.clear();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(top->transform().position() + glm::vec3(0, 5, 0), {0, -1, 0}, 10, hit));
    EXPECT_EQ(hit.object, top);

    // A car let down onto the top log from above, clear of the truck's own shapes.
    GameObject* car = w.make("Car");
    car->tag = "Traffic";
    car->transform().localPosition = top->transform().position() + glm::vec3(0, 1.0f, 0);
    car->addComponent<Collider>()->size = {0.3f, 1.0f, 2.0f};
    car->addComponent<RigidBody>()->setKinematic(true);
    for (int i = 0; i < 20 && top->getComponent<Probe>()->collisions.empty(); ++i) {
        car->transform().localPosition.y -= 0.02f;
        w.frame(0.02);
    }
    // The car's touch is the log's; struck loose, the log meets the logs it lay on again.
    const auto& logTouches = top->getComponent<Probe>()->collisions;
    EXPECT_EQ(std::count(logTouches.begin(), logTouches.end(), "Car/Traffic"), 1);
    for (const std::string& t : logTouches) EXPECT_TRUE(t == "Car/Traffic" || t.ends_with("/Log")) << t;
    const auto& truckTouches = truck.object->getComponent<Probe>()->collisions; // its load, let go, lands on it again
    EXPECT_EQ(std::count(truckTouches.begin(), truckTouches.end(), "Car/Traffic"), 0) << "the truck was not touched";
    EXPECT_FALSE(top->getComponent<RigidBody>()->riding()) << "a struck load breaks loose";
}
