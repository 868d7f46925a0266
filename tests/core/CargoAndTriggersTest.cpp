/*
 * Hands tagged contacts and trigger entries to small scene components and checks what follows: a
 * log on the ground takes a chance, cross traffic sounds a horn, and a start zone sets a camera
 * orbiting its target. The handlers are called directly with a made-up collision, so no physics is
 * needed. Chances and the orbit flags are static and therefore shared, which is why their values
 * at the start of a scene are checked too.
 */
#include "core/CemraRotation.hpp"
#include "core/GameGUI.hpp"
#include "core/Startcemra.hpp"
#include "core/overcorss.hpp"
#include "core/woodcollision1.hpp"
#include "platform/Audio.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace testing_support {
using namespace platform;

namespace {
// The Collision keeps a pointer to the tag, so the string must outlive this function. Each call
// overwrites the same static string, so use one result before making the next.
Collision with(const std::string& tag) {
    static std::string held;
    held = tag;
    return Collision{nullptr, &held};
}

// Counts what is played, so the horn can be heard in a headless test.
class CountingDevice : public AudioDevice {
public:
    int* plays;
    explicit CountingDevice(int* p) : plays(p) {}
    bool real() const override { return false; }
    // The raised count doubles as the returned handle, so each play gets a new one, starting at 1.
    int play(const ClipRef&, float, float, bool, bool) override { return ++*plays; }
    void stop(int) override {}
    void setVolume(int, float) override {}
    void setPitch(int, float) override {}
    void setPaused(int, bool) override {}
    bool playing(int) const override { return true; }
    bool paused(int) const override { return false; }
};
} // namespace

TEST(woodcollision1, FirstGroundTouchCostsOneChance) {
    TestWorld w;
    std::vector<game::woodcollision1*> logs;
    for (int i = 0; i < 3; ++i) logs.push_back(w.make("Log" + std::to_string(i))->addComponent<game::woodcollision1>());
    w.frame();
    logs[0]->onCollisionEnter(with("Player"));
    logs[0]->onCollisionEnter(with("TrafficCar"));
    EXPECT_EQ(game::GameGUI::Chances, 3) << "the truck bed and traffic cost nothing";
    // Four touches by the same log take the count from 3 to 2 and no further; the log remembers
    // that it has already cost its chance.
    for (int bounce = 0; bounce < 4; ++bounce) logs[0]->onCollisionEnter(with("ground"));
    EXPECT_EQ(game::GameGUI::Chances, 2) << "a bouncing log costs one chance";
    EXPECT_EQ(w.logCount("crashed"), 1u);
    logs[1]->onCollisionEnter(with("ground"));
    logs[2]->onCollisionEnter(with("ground"));
    EXPECT_EQ(game::GameGUI::Chances, 0);
}

TEST(overcorss, HornOnlyForCrossTraffic) {
    // Declared outside the block so that the counter outlives the world and the device that writes
    // to it.
    int plays = 0;
    {
        TestWorld w;
        Audio::setDevice(std::make_unique<CountingDevice>(&plays));
        auto* zone = w.make("HornZone");
        zone->addComponent<AudioSource>();
        auto clip = std::make_shared<AudioClip>();
        clip->samples.assign(100, 0);
        zone->addComponent<game::overcorss>()->horn = clip;
        w.frame();
        auto* oc = zone->getComponent<game::overcorss>();
        // Near misses in spelling stay silent; the horn answers to "trafic" with one f.
        for (const char* t : {"Traffic", "TrafficCar", "Player", "crashed"}) oc->onTriggerEnter(with(t));
        EXPECT_EQ(plays, 0);
        oc->onTriggerEnter(with("trafic"));
        oc->onTriggerEnter(with("trafic"));
        EXPECT_EQ(plays, 2) << "each entry plays again";
    }
}

namespace {
struct Orbit {
    TestWorld w;
    GameObject *cam, *target, *zone;
    explicit Orbit() {
        target = w.make("Truck");
        target->transform().localPosition = {10, 0, 5};
        cam = w.make("OrbitCamera");
        // The offset from the target is (0, 3, -10): a bearing of 180 degrees, which is where the
        // orbit test starts its count, and a distance of sqrt(109).
        cam->transform().localPosition = {10, 3, -5};
        cam->addComponent<game::CemraRotation>()->target = target;
        zone = w.make("StartZone");
        zone->addComponent<game::Startcemra>()->cemra = cam;
    }
    // Degrees turned about the target since the start.
    float turned(float& last, float& total) {
        const glm::vec3 d = cam->transform().position() - target->transform().position();
        const float a = glm::degrees(std::atan2(d.x, d.z));
        // The bearing jumps at 180 degrees, so the difference is brought back to the short way
        // round: from 179 to -179 is -358, which becomes +2.
        float step = a - last;
        while (step > 180) step -= 360;
        while (step < -180) step += 360;
        total += step;
        last = a;
        return total;
    }
};
} // namespace

TEST(CemraRotation, OrbitCoversAngleByFrameRate) {
    struct Case { double fps; float degrees; };
    // Half the frame rate gives half the angle: the camera turns by a fixed amount per frame,
    // while the orbit ends after a set time.
    for (Case c : {Case{60, 360}, {30, 180}}) {
        Orbit o;
        o.w.frame(1 / c.fps);
        float last = 180, total = 0;
        o.zone->getComponent<game::Startcemra>()->onTriggerEnter(with("Player"));
        // The cap of 400 frames keeps a camera that is not switched off from hanging the test; the
        // check after the loop then fails.
        for (int i = 0; i < 400 && o.cam->activeSelf(); ++i) {
            o.w.frame(1 / c.fps);
            o.turned(last, total);
        }
        EXPECT_FALSE(o.cam->activeSelf()) << c.fps << " fps: the camera is switched off";
        EXPECT_NEAR(std::abs(total), c.degrees, 10) << c.fps << " fps";
        EXPECT_NEAR(glm::length(o.cam->transform().position() - o.target->transform().position()),
                    std::sqrt(9.0f + 100.0f), 1e-3);
    }
}

TEST(CemraRotation, NothingBeforeTheZoneAndNothingAfterTheOrbit) {
    Orbit o;
    const glm::vec3 start = o.cam->transform().position();
    o.w.frames(60);
    EXPECT_EQ(o.cam->transform().position(), start) << "waits for the start zone";
    auto* zone = o.zone->getComponent<game::Startcemra>();
    zone->onTriggerEnter(with("Untagged")); // any collider, no tag test
    o.w.seconds(2.2);
    EXPECT_FALSE(o.cam->activeSelf());
    zone->onTriggerEnter(with("Player"));
    o.w.seconds(3);
    EXPECT_FALSE(o.cam->activeSelf()) << "a second entry changes nothing";
}

TEST(CemraRotation, FreshFlagsOnEverySceneLoad) {
    Orbit o;
    // Statics survive a scene change. Left set, they would act as if the zone had been entered and
    // the orbit finished, so the first frame has to clear them.
    game::Startcemra::isteriger = true; // left over from the previous gameplay scene
    game::CemraRotation::iscermaoff = true;
    o.w.frame();
    EXPECT_FALSE(game::Startcemra::isteriger);
    EXPECT_FALSE(game::CemraRotation::iscermaoff);
    EXPECT_TRUE(o.cam->activeSelf());
}

} // namespace testing_support
