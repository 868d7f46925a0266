// What the level shows the player beside its rules: the lost-log notice and flash, the time
// warning, speed and progress, the failure's cause, the reward counting up, and the truck's
// brake lights, crash and dust. The referee's own texts stay exactly as it writes them.
#include "core/Controller.hpp"
#include "core/GameGUI.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/level/ChaseCamera.hpp"
#include "scenes/level/HudFeedback.hpp"
#include "scenes/level/LevelScenery.hpp"
#include "scenes/level/Puffs.hpp"
#include "scenes/level/TruckFeedback.hpp"
#include "platform/Install.hpp"
#include "platform/Physics.hpp"
#include "platform/VehiclePhysics.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace testing_support {
using namespace platform;
using game::GameGUI;

namespace {

// Loads the game scene with Truck1 and hands out its parts. The accessors look an object up by
// name or tag on every call and dereference it unchecked, so a renamed scene object stops the test
// program instead of failing one check. The test must hold the Level for as long as it uses any
// reference from it.
struct Level {
    TestWorld w;
    explicit Level(int number = 1) {
        installPhysics(w.engine);
        // The build list must be set before sceneIndexOf can find "game", and the stored level and
        // truck must be written before the load, because the scene picks its scenery and player
        // from them.
        w.engine.setBuildList(game::buildList());
        PrefStore::writeInt("level", number);
        PrefStore::writeString("PlayerCar", "Truck1");
        w.engine.loadSceneImmediately(w.engine.sceneIndexOf("game"));
        w.frame();
    }
    GameObject* truck() const { return GameObject::findWithTag("Player"); }
    VehiclePhysics& vehicle() const { return *truck()->getComponent<VehiclePhysics>(); }
    GameGUI& referee() const { return *truck()->getComponent<GameGUI>(); }
    game::TruckFeedback& feedback() const { return *truck()->getComponent<game::TruckFeedback>(); }
    Text& text(const std::string& name) const { return *w.engine.findAny(name)->getComponent<Text>(); }
    Image& image(const std::string& name) const { return *w.engine.findAny(name)->getComponent<Image>(); }
    // find passes over inactive objects while findAny reaches them, so this tells whether
    // something is up, and text() and image() can still read a hidden panel.
    bool shown(const std::string& name) const { return w.engine.find(name) != nullptr; }
    // Walks from the dialog through Card to Line and returns the live text by reference, not a
    // copy.
    const std::string& failureLine() const {
        return w.engine.findAny("FailedDialog")->findChild("Card")->findChild("Line")->getComponent<Text>()->text;
    }
};

} // namespace

TEST(HudFeedback, ALostLogShowsANoticeAndFlashesRoundTheChancesWithoutTouchingTheirText) {
    Level l;
    l.w.seconds(0.5);
    EXPECT_FALSE(l.shown("LogLostNotice"));
    // Chances is static, so the test writes the new count itself and no log has to fall.
    GameGUI::Chances = 2; // a log on the ground
    l.w.frame();
    EXPECT_TRUE(l.shown("LogLostNotice"));
    EXPECT_EQ(l.text("ChancesBarTxt").text, "2");
    // The flash changes its alpha from frame to frame, so the peak over 60 frames is kept; a
    // single sample could land on a dim moment.
    float brightest = 0;
    for (int i = 0; i < 60; ++i) {
        l.w.frame();
        brightest = std::max(brightest, l.image("ChancesFlash").color.a);
    }
    EXPECT_GT(brightest, 0.8f);
    l.w.seconds(1.5);
    EXPECT_FALSE(l.shown("LogLostNotice"));
    EXPECT_EQ(l.image("ChancesFlash").color.a, 0.0f);
    // The count goes from 2 straight to 0, so the notice must also answer a drop of more than one.
    GameGUI::Chances = 0; // the third log: the text keeps the last count, as the rules say
    l.w.frame();
    EXPECT_TRUE(l.shown("LogLostNotice"));
    EXPECT_EQ(l.text("ChancesBarTxt").text, "2");
}

TEST(HudFeedback, TheTimePanelPulsesInTheLastTenSecondsAndItsTextStaysTheRules) {
    Level l;
    l.w.seconds(0.5);
    // Copied by value before the warning starts, so the later colours have a fixed base.
    const glm::vec4 calm = l.image("TimeBar").color;
    // Nine seconds is already inside the warning, and 30 frames keep the clock in single digits,
    // which is why the text must still begin with "0: 0" at the end.
    l.referee().TotalTime = 9.0f;
    std::vector<float> reds;
    for (int i = 0; i < 30; ++i) {
        l.w.frame();
        reds.push_back(l.image("TimeBar").color.r);
        EXPECT_EQ(l.text("TimeBarTxt").text, GameGUI::timeText(l.referee().displayMinutes, l.referee().displaySeconds));
    }
    // An unchanged panel fails the first check and a steady red fails the second: red has to climb
    // 0.4 above the calm value in some frame and come back within 0.1 of it in another.
    EXPECT_GT(*std::max_element(reds.begin(), reds.end()), calm.r + 0.4f);
    EXPECT_LT(*std::min_element(reds.begin(), reds.end()), calm.r + 0.1f) << "a pulse, not a steady colour";
    EXPECT_EQ(l.text("TimeBarTxt").text.substr(0, 4), "0: 0");
}

TEST(HudFeedback, TheFailureDialogNamesWhatEndedTheLevel) {
    // The first word selects how the level is ended and, for the two collisions, is also the tag
    // of the thing hit. The second need only occur somewhere in the dialog's line.
    const std::pair<std::string, std::string> cases[] = {
        {"time", "Time ran out"}, {"chances", "All three chances gone"}, {"TrafficCar", "ran into traffic"},
        {"crashed", "hit an obstacle"}};
    for (const auto& [cause, words] : cases) {
        Level l;
        l.w.seconds(0.5);
        if (cause == "time") l.referee().TotalTime = 0.2f;
        if (cause == "chances") GameGUI::Chances = 0;
        if (cause == "TrafficCar" || cause == "crashed") {
            // Collision holds a pointer to the tag, so this string has to outlive both calls. Both
            // components are told by hand: the feedback first, then the referee.
            std::string tag = cause;
            const Collision c{nullptr, &tag};
            l.feedback().onCollisionEnter(c);
            l.referee().onCollisionEnter(c);
        }
        // Long enough for the slowest case: 0.2 s for the clock to run out, then about 2 s for the
        // dialog to open.
        l.w.seconds(2.2);
        ASSERT_TRUE(l.shown("FailedDialog")) << cause;
        EXPECT_NE(l.failureLine().find(words), std::string::npos) << cause << ": " << l.failureLine();
    }
}

TEST(HudFeedback, TheSuccessDialogCountsTheCoinsUpToTheNewBalance) {
    Level l;
    PrefStore::writeInt("TOTALCOINS", 100);
    l.w.seconds(0.5);
    l.referee().Level_Complete();
    l.w.frame();
    ASSERT_TRUE(l.shown("SuccessDialog"));
    // 100 + 15 is already stored when the dialog appears; only the figures on the card take time
    // to count up.
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 115);
    l.w.frames(10);
    const std::string early = l.text("CoinsEarned").text;
    EXPECT_NE(early, "+15 coins") << "still counting";
    l.w.seconds(1.5);
    EXPECT_EQ(l.text("CoinsEarned").text, "+" + std::to_string(game::Controller::woodfall) + " coins");
    EXPECT_EQ(l.text("Balance").text, "Balance: 115");
}

// The truck's own: speed and progress on the HUD, tail lights that brighten under braking,
// and a crash that knocks the view and throws sparks.
TEST(HudFeedback, SpeedProgressBrakeLightsAndACrash) {
    Level l;
    auto& v = l.vehicle();
    v.setAutopilot(true);
    v.autopilotThrottle = 1.0f;
    l.w.seconds(8, 0.02);
    // The HUD shows the rounded size of the speed without its sign, so -3.6 km/h reads 4.
    EXPECT_EQ(l.text("SpeedTxt").text, std::to_string(int(std::lround(std::fabs(v.speedKmh())))));
    EXPECT_GT(v.speedKmh(), 15.0f);
    EXPECT_GT(l.w.engine.findAny("Fill")->getComponent<RectTransform>()->sizeDelta.x, 1.0f) << "some way along";
    // A reference to the live material, so the checks after braking see the change without
    // fetching it again.
    const auto& tail = *l.truck()->findChild("TailLights")->getComponent<MeshRenderer>()->material();
    EXPECT_FALSE(tail.unlit);
    v.autopilotThrottle = 0;
    v.autopilotBrake = 1;
    l.w.seconds(0.2, 0.02);
    EXPECT_TRUE(l.feedback().braking());
    EXPECT_TRUE(tail.unlit);
    EXPECT_GT(tail.color.r, 0.9f);

    // Only the feedback is told of this hit, not the referee. Shake, puffs and the crash count are
    // read with no frame in between, so the call itself must raise them.
    std::string tag = "Traffic";
    l.feedback().onCollisionEnter(Collision{nullptr, &tag});
    auto* cam = l.w.engine.findAny("ChaseCamera")->getComponent<game::ChaseCamera>();
    EXPECT_GT(cam->shake(), 0.1f);
    EXPECT_GT(game::Puffs::find()->live(), 8);
    EXPECT_EQ(l.feedback().crashes(), 1);
    EXPECT_EQ(l.feedback().firstHit(), "Traffic");
    l.w.seconds(1.0);
    EXPECT_LT(cam->shake(), 0.01f) << "dies away";
}

// Dust rises from the wheels off the asphalt, not on it.
TEST(HudFeedback, WheelsRaiseDustOnTheVergeAndGrassOnly) {
    Level l;
    auto& v = l.vehicle();
    v.setAutopilot(true);
    v.autopilotThrottle = 1.0f;
    int onRoad = 0;
    // Six seconds of driving. The highest count is kept, so a puff that came and went along the
    // way would still show.
    for (int i = 0; i < 300; ++i) {
        l.w.frame(0.02);
        onRoad = std::max(onRoad, game::Puffs::find()->live());
    }
    // Without this a truck that never moved would pass the dust-free check below.
    ASSERT_GT(v.speedKmh(), 10.0f);
    EXPECT_EQ(onRoad, 0);
    v.autopilotSteer = 1.0f; // off to the right, onto the grass
    int off = 0;
    for (int i = 0; i < 250; ++i) {
        l.w.frame(0.02);
        off = std::max(off, game::Puffs::find()->live());
    }
    EXPECT_GT(off, 4);
}

} // namespace testing_support
