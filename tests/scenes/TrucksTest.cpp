/*
 * Builds the game's trucks in a test world with real physics and checks their parts, then how
 * their logs ride. The driving tests let a truck settle, steer it frame by frame through the
 * autopilot inputs, and compare the logs still on the bed with the logs it carries. Logs lost to
 * the ground also show in GameGUI's static Chances, which the tests expect to stand at 3 until
 * then.
 */
#include "core/GameGUI.hpp"
#include "core/woodcollision1.hpp"
#include "scenes/Trucks.hpp"
#include "platform/Install.hpp"
#include "platform/Physics.hpp"
#include "platform/Rendering.hpp"
#include "platform/VehiclePhysics.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <set>

namespace testing_support {
using namespace platform;

namespace {

// Real physics on a wide flat ground tagged "ground".
struct Yard {
    TestWorld w;
    Yard() {
        installPhysics(w.engine);
        auto* g = w.make("Ground");
        g->tag = "ground";
        auto* c = g->addComponent<Collider>();
        // The box is 2 high and centred at y = -1, so its top lies at y = 0; it reaches 1500 from
        // the middle each way.
        c->size = {3000, 2, 3000};
        c->center = {0, -1, 0};
    }
    GameObject* truck(int index) {
        GameObject* t = game::buildTruck(w.engine, index);
        // Starting at z = -1200 leaves 2700 of ground towards +z for the run.
        game::placeTruck(t, {0, 0.4f, -1200}, glm::quat(1, 0, 0, 0));
        w.seconds(1.0, 0.02); // settle on the suspension
        return t;
    }
    // Drives with the autopilot inputs: up to `kmh`, then the given steering for `seconds`.
    void drive(GameObject* t, float kmh, float steer, float seconds) {
        auto* v = t->getComponent<VehiclePhysics>();
        v->setAutopilot(true);
        // The cap of 2000 frames, 40 s at 0.02 s each, ends the loop for a truck that can't reach
        // the speed.
        for (int i = 0; i < 2000 && v->speedKmh() < kmh; ++i) {
            v->autopilotThrottle = 1;
            w.frame(0.02);
        }
        v->autopilotSteer = steer;
        for (double s = 0; s < seconds; s += 0.02) {
            // Throttle only below the target, so the turn is driven near kmh instead of speeding
            // up.
            v->autopilotThrottle = v->speedKmh() < kmh ? 0.8f : 0.0f;
            w.frame(0.02);
        }
    }
};

} // namespace

TEST(Trucks, FourDistinctTrucksWithTheirLoad) {
    Yard y;
    std::set<float> masses;
    for (int i = 0; i < game::truckCount; ++i) {
        GameObject* t = game::buildTruck(y.w.engine, i);
        EXPECT_EQ(t->name, "Truck" + std::to_string(i + 1));
        EXPECT_EQ(t->tag, "Player");
        EXPECT_TRUE(t->getComponent<VehiclePhysics>());
        EXPECT_TRUE(t->getComponent<game::GameGUI>());
        masses.insert(t->getComponent<RigidBody>()->mass);
        EXPECT_GE(game::logCount(t), 6);
        for (auto* child : t->children())
            if (child->tag == "Log") {
                EXPECT_TRUE(child->getComponent<RigidBody>()) << "every log is its own body";
                EXPECT_TRUE(child->getComponent<game::woodcollision1>());
            }
        t->setActive(false);
    }
    // A set drops equal values, so two trucks of one mass would leave fewer than 4 entries.
    EXPECT_EQ(masses.size(), 4u) << "each truck is its own size";
    GameObject* model = game::buildTruckModel(y.w.engine, 2);
    EXPECT_EQ(model->name, "Truck3");
    EXPECT_FALSE(model->getComponent<RigidBody>()) << "the turntable model has no physics";
    EXPECT_TRUE(model->getComponentInChildren<MeshRenderer>());
}

TEST(Trucks, CarefulDrivingKeepsTheLoad) {
    Yard y;
    GameObject* t = y.truck(0);
    EXPECT_EQ(game::logsOnBed(t), game::logCount(t)) << "the load sits still at rest";
    y.drive(t, 35, 0.25f, 8);
    EXPECT_EQ(game::logsOnBed(t), game::logCount(t));
    EXPECT_EQ(game::GameGUI::Chances, 3);
}

TEST(Trucks, HardTurnAtSpeedSpillsLogs) {
    Yard y;
    GameObject* t = y.truck(0);
    // Full steering at 60 km/h against a quarter at 35: on the same curve the sideways pull would
    // already be (60/35)², about 2.9 times as strong.
    y.drive(t, 60, 1.0f, 4);
    EXPECT_LT(game::logsOnBed(t), game::logCount(t));
    EXPECT_LT(game::GameGUI::Chances, 3) << "logs that reach the ground cost chances";
}

TEST(Trucks, ALogBouncingOnTheGroundCostsOneChance) {
    Yard y;
    auto* lg = y.w.make("Log");
    lg->transform().localPosition = {0, 4, 0};
    lg->transform().localRotation = glm::angleAxis(0.3f, glm::vec3(1, 0, 1));
    auto* rb = lg->addComponent<RigidBody>();
    rb->mass = 400;
    // Bouncy enough to touch the ground again and again, yet Chances may drop only from 3 to 2.
    rb->restitution = 0.6f;
    auto* c = lg->addComponent<Collider>();
    c->shape = ColliderShape::Capsule;
    c->radius = 0.2f;
    c->height = 4;
    lg->addComponent<game::woodcollision1>();
    y.w.seconds(5, 0.02);
    EXPECT_EQ(game::GameGUI::Chances, 2);
    EXPECT_EQ(y.w.logCount("crashed"), 1u);
}

} // namespace testing_support
