/*
 * Checks what a level's start work makes of the saved choices: which scenery and truck are on,
 * whether the listener is paused and what reward applies. The helper structs write the stored
 * values first, then build the objects and run one frame, because the components act on those
 * values in that frame. They report the result as a string with one digit per object, 1 for on.
 * The last two tests cover a skin that is reapplied each frame and an object switched on by
 * another's creation.
 */
#include "core/ChooseTruckSkin.hpp"
#include "core/Controller.hpp"
#include "core/Jeep.hpp"
#include "core/open.hpp"
#include "core/startlevel.hpp"
#include "platform/Audio.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace testing_support {
using namespace platform;

namespace {
// Level n belongs to list entry n - 1, so level 3 gives "00100000". The eight sceneries are
// created switched on, which means the start must switch the others off as well as keep the chosen
// one.
struct Sceneries {
    TestWorld w;
    std::vector<GameObject*> levels;
    explicit Sceneries(int level, int sound = 1) {
        PrefStore::writeInt("level", level);
        PrefStore::writeInt("sound", sound);
        auto* s = w.make("LevelManager")->addComponent<game::startlevel>();
        for (int i = 0; i < 8; ++i) {
            levels.push_back(w.make("Level" + std::to_string(i + 1)));
            s->envornment.push_back(levels.back());
        }
        w.frame();
    }
    std::string active() const {
        std::string out;
        for (auto* l : levels) out += l->activeSelf() ? '1' : '0';
        return out;
    }
};
} // namespace

TEST(startlevel, SwitchesOnOnlyTheChosenScenery) {
    EXPECT_EQ(Sceneries(3).active(), "00100000");
    EXPECT_EQ(Sceneries(1).active(), "10000000");
    EXPECT_EQ(Sceneries(8).active(), "00000001");
    EXPECT_EQ(Sceneries(0).active(), "00000000") << "absent level";
    EXPECT_EQ(Sceneries(9).active(), "00000000");
    EXPECT_EQ(Sceneries(-2).active(), "00000000");
    // Written as a subtraction because 2147483648 does not fit an int. Taking 1 from this value to
    // get an index would overflow, so it tests the range check at its edge.
    EXPECT_EQ(Sceneries(-2147483647 - 1).active(), "00000000") << "the lowest stored value";
}

TEST(startlevel, ListenerPausedExactlyWhenSoundIsOff) {
    for (auto [sound, paused] : {std::pair{0, true}, {1, false}, {2, false}}) {
        Sceneries s(1, sound);
        EXPECT_EQ(Audio::listenerPaused(), paused) << "sound " << sound;
    }
}

namespace {
struct Garage {
    TestWorld w;
    std::array<GameObject*, 4> trucks{};
    explicit Garage(const std::string& chosen, int previousReward = 0) {
        // The reward is static and outlives the objects, so each garage sets it before the start
        // instead of inheriting the last test's value.
        game::Controller::woodfall = previousReward;
        PrefStore::writeString("PlayerCar", chosen);
        auto* c = w.make("Controller")->addComponent<game::Controller>();
        for (int i = 0; i < 4; ++i) {
            trucks[i] = w.make("Truck" + std::to_string(i + 1));
            trucks[i]->setActive(i == 0); // the scene places the first truck ready to drive
            c->cars[i] = trucks[i];
        }
        w.frame();
    }
    std::string active() const {
        std::string out;
        for (auto* t : trucks) out += t->activeSelf() ? '1' : '0';
        return out;
    }
};
} // namespace

TEST(Controller, ChosenTruckAndItsReward) {
    struct Case { const char* name; const char* active; int reward; };
    for (Case c : {Case{"Truck1", "1000", 15}, {"Truck2", "0100", 17}, {"Truck3", "0010", 24},
                   {"Truck4", "0001", 24}}) {
        // 99 matches none of the expected rewards, so a reward that was not written would show.
        Garage g(c.name, 99);
        EXPECT_EQ(g.active(), c.active) << c.name;
        EXPECT_EQ(game::Controller::woodfall, c.reward) << c.name;
    }
}

TEST(Controller, UnmatchedNameChangesNothing) {
    // An empty name, a different letter case and a number past the fourth truck: the match is
    // exact.
    for (const char* name : {"", "truck2", "Truck5"}) {
        Garage g(name, 17);
        EXPECT_EQ(g.active(), "1000") << "'" << name << "' leaves the trucks as placed";
        EXPECT_EQ(game::Controller::woodfall, 17) << "the previous reward stays";
    }
    Garage first("nobody");
    EXPECT_EQ(game::Controller::woodfall, 0);
}

TEST(ChooseTruckSkin, PutsTheSkinBackEveryFrame) {
    TestWorld w;
    auto* mesh = w.make("Body");
    auto* r = mesh->addComponent<MeshRenderer>();
    auto skin = std::make_shared<Material>();
    auto* s = w.make("Skin")->addComponent<game::ChooseTruckSkin>();
    s->TruckMesh = mesh;
    s->tMat8 = skin;
    w.frame();
    EXPECT_EQ(r->material(), skin);
    r->setMaterial(std::make_shared<Material>());
    w.frame();
    EXPECT_EQ(r->material(), skin);
}

TEST(open, SwitchesItsObjectOnWhenCreated) {
    TestWorld w;
    auto* target = w.make("Sign");
    target->setActive(false);
    auto* o = w.make("Opener");
    // Switched off before the component is added, so its creation work waits for setActive(true).
    // The target is then on without a frame being run.
    o->setActive(false);
    o->addComponent<game::open>()->envornment = target;
    EXPECT_FALSE(target->activeSelf());
    o->setActive(true);
    EXPECT_TRUE(target->activeSelf());
}

} // namespace testing_support
