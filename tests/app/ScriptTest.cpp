// The script runner stepped against a headless world: what each command does to the
// frames, the input and the log.
#include "app/Script.hpp"
#include "platform/AdSdk.hpp"
#include "platform/Install.hpp"
#include "platform/NullDisplay.hpp"
#include "platform/ScriptHooks.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace {
using namespace platform;
using app::ScriptRunner;
using testing_support::TestWorld;

// Steps a ScriptRunner by hand and checks what each command leaves behind in the engine. The
// fixture builds a canvas with two buttons bound to a component that records its calls; run()
// parses a text, alternates the runner with world frames until it stops, and keeps the failure
// text. The world lives for a whole test while each run() gets a new runner, so objects, input and
// log lines carry over from one script to the next, but a mark does not.
class Tapped : public Component {
public:
    Tapped() {
        registerMethod("Play", [this] { ++plays; });
        registerMethod("Level", std::function<void(int)>([this](int n) { level = n; }));
    }
    void update() override {
        // Counts the frames in which a press begins, not those in which it is held: two presses
        // over four frames give 2.
        if (Engine::current().input().getMouseButtonDown(0)) ++pointerDowns;
    }
    int plays = 0, level = 0, pointerDowns = 0;
};

class ScriptTest : public ::testing::Test {
protected:
    ScriptTest() {
        auto* canvas = w.make("Canvas");
        canvas->addComponent<Canvas>();
        target = w.make("Menu")->addComponent<Tapped>();
        for (int i = 0; i < 2; ++i) {
            auto* o = w.make(i == 0 ? "PlayButton" : "LevelButton", canvas);
            // Offsets are from the middle of the 1280x720 screen: PlayButton is centred at 640,360
            // and spans 540 to 740 by 320 to 400, and LevelButton is centred at 940,360. The pixel
            // positions in the tests below rest on this.
            o->addComponent<RectTransform>()->at({i * 300.0f, 0}, {200, 80});
            o->addComponent<Image>();
            auto* b = o->addComponent<Button>();
            if (i == 0) b->bind(target, "Play");
            else b->bind(target, "Level", 5);
        }
    }
    // Runs the script to its end (or failure); returns the frames it took.
    int run(const std::string& text, ScriptRunner::Status want = ScriptRunner::Status::Finished) {
        std::vector<app::ScriptLine> lines;
        auto err = app::parseScript(text, lines);
        EXPECT_FALSE(err) << *err;
        ScriptRunner runner(std::move(lines), "t.txt");
        int frames = 0;
        for (;;) {
            // The runner goes before the frame so that the input it sets is seen by that frame.
            // The step of 1/60 s is what turns "wait 1" into 60 frames. A stop returns before
            // another frame is run or counted, so "wait 0" takes none.
            const auto st = runner.beforeFrame(w.engine, display, 1.0 / 60.0);
            if (st != ScriptRunner::Status::Running) {
                EXPECT_EQ(st, want) << runner.failure();
                failure = runner.failure();
                return frames;
            }
            w.frame();
            ++frames;
        }
    }
    TestWorld w;
    // Must stay below the world: members are initialised in the order they are declared, and this
    // one uses the engine.
    NullDisplay display{w.engine, w.engine.screenWidth, w.engine.screenHeight};
    Tapped* target = nullptr;
    std::string failure;
};

TEST_F(ScriptTest, FramesAndWaitsRunThatManyFrames) {
    EXPECT_EQ(run("frames 3\n"), 3);
    EXPECT_EQ(run("wait 1\n"), 60);
    EXPECT_EQ(run("wait 0\nframes 0\n"), 0);
}

TEST_F(ScriptTest, PressGoesThroughTheTouchPath) {
    EXPECT_EQ(run("press Play\npress Level 5\n"), 4) << "down and up, one frame each";
    EXPECT_EQ(target->plays, 1);
    EXPECT_EQ(target->level, 5);
    EXPECT_EQ(target->pointerDowns, 2) << "components see the taps as pointer presses too";
    // The argument has to match as well as the name: LevelButton is bound to Level with 5, so
    // nothing answers to 6.
    run("press Level 6\n", ScriptRunner::Status::Failed);
    EXPECT_EQ(failure, "t.txt:1: press Level 6: no visible button is bound to Level 6");

    w.engine.findAny("PlayButton")->setActive(false);
    run("press Play\n", ScriptRunner::Status::Failed);
}

TEST_F(ScriptTest, TapAndTouchUseGuiPixels) {
    run("tap 640 360\n");
    EXPECT_EQ(target->plays, 1);
    // The frame between down and up lets the engine see the finger held before it lifts.
    run("touch 2 down 940 360\nframes 1\ntouch 2 up 940 360\nframes 1\n");
    EXPECT_EQ(target->level, 5) << "any finger clicks";
}

TEST_F(ScriptTest, MarkLimitsTheLogExpectations) {
    Debug::log("Level 3 started");
    // Without a mark, a check also sees lines logged before the script began; after the mark the
    // same line no longer counts.
    run("expect-log Level 3 started\nmark\nexpect-no-log Level 3 started\n");
    run("mark\nexpect-log Level 3 started\n", ScriptRunner::Status::Failed);
    EXPECT_EQ(failure, "t.txt:2: expect-log Level 3 started: no debug log line contains that text");
    run("expect-no-log started\n", ScriptRunner::Status::Failed);
}

// More lines than the log keeps, logged between a mark and the check: the check cannot see
// them all and fails with that reason instead of passing on what is left.
TEST_F(ScriptTest, LogChecksBeyondTheKeptLinesFailClearly) {
    for (const char* check : {"expect-no-log Secret", "expect-log Never"}) {
        std::vector<app::ScriptLine> lines;
        ASSERT_FALSE(app::parseScript(std::string("mark\nframes 1\n") + check + "\n", lines));
        ScriptRunner runner(std::move(lines), "t.txt");
        // This call carries out the mark and stops at "frames 1", so the lines logged next fall
        // after the mark and before the check.
        ASSERT_EQ(runner.beforeFrame(w.engine, display, 1.0 / 60.0), ScriptRunner::Status::Running);
        Debug::log("Secret");
        // Together with "Secret" this makes one line more than the log keeps, so exactly one is
        // lost, the "first 1 line(s)" of the message.
        for (std::size_t i = 0; i < Debug::maxKeptLines; ++i) Debug::log("filler");
        w.frame();
        EXPECT_EQ(runner.beforeFrame(w.engine, display, 1.0 / 60.0), ScriptRunner::Status::Failed) << check;
        EXPECT_NE(runner.failure().find("the log no longer holds the first 1 line(s) logged since the mark"),
                  std::string::npos) << runner.failure();
    }
    run("mark\nexpect-no-log Secret\n"); // a fresh mark sees every line after it
}

TEST_F(ScriptTest, KeysAndTiltReachTheInput) {
    bool sawDown = false;
    struct Probe : Component {
        std::function<void()> fn;
        void update() override { fn(); }
    };
    // The function must be set before the next frame, since calling an empty std::function throws.
    // The flag is latched because a key counts as newly down for one frame, which has passed by
    // the time run() returns.
    w.make("Probe")->addComponent<Probe>()->fn = [&] { sawDown = sawDown || w.engine.input().getKeyDown(Key::Escape); };
    run("key Right down\nwait 0.1\ntilt 0.5 -0.8 0\n");
    // The axis climbs while the key is held: 0.1 s is six frames and gives about 0.3, or 0.05 a
    // frame, so the tolerance allows for one frame more or less.
    EXPECT_NEAR(w.engine.input().getAxis("Horizontal"), 0.3f, 0.06f);
    EXPECT_EQ(w.engine.input().acceleration(), glm::vec3(0.5f, -0.8f, 0));
    run("key Right up\nkey Escape press\n");
    EXPECT_TRUE(sawDown);
    EXPECT_FALSE(w.engine.input().getKey(Key::Escape));
}

TEST_F(ScriptTest, ActiveAndInactiveObjects) {
    w.engine.findAny("LevelButton")->setActive(false);
    // An object that does not exist also passes as inactive.
    run("expect-active PlayButton\nexpect-inactive LevelButton\nexpect-inactive Nothing\n");
    run("expect-active LevelButton\n", ScriptRunner::Status::Failed);
    EXPECT_EQ(failure, "t.txt:1: expect-active LevelButton: the object is inactive");
}

// What covers a UI object, each layer in turn: the canvases drawn after it (its own children
// do not count), the immediate-mode GUI above them, ad views above everything, and the edge
// of the screen.
TEST_F(ScriptTest, ExpectUnobstructedNamesWhatCoversTheObject) {
    struct Pedal : Component {
        // Spans y 300 to 360 and so crosses the upper half of PlayButton, which begins at 320. It
        // is drawn during a frame, which is why the script runs one before checking.
        void onGui() override { Gui::current().label(Rect{540, 300, 200, 60}, "GAS", 20, glm::vec4(1)); }
    };
    auto* play = w.engine.findAny("PlayButton");
    auto* label = w.make("Caption", play);
    label->addComponent<RectTransform>()->fill();
    label->addComponent<Text>()->text = "PLAY";
    run("expect-unobstructed PlayButton\nexpect-unobstructed LevelButton\n");

    auto* panel = w.make("Panel", w.engine.findAny("Canvas"));
    panel->addComponent<RectTransform>()->at({-60, 0}, {100, 100});
    panel->addComponent<Image>();
    run("frames 1\nexpect-unobstructed PlayButton\n", ScriptRunner::Status::Failed);
    EXPECT_EQ(failure, "t.txt:2: expect-unobstructed PlayButton: the UI object Panel (100x100 at 530,310) lies over it "
                       "(it is 200x80 at 540,320)");
    // Each cover is taken away before the next is added, so that the failure names the new one.
    panel->setActive(false);

    w.make("Pedals")->addComponent<Pedal>();
    run("frames 1\nexpect-unobstructed PlayButton\n", ScriptRunner::Status::Failed);
    EXPECT_NE(failure.find("the immediate-mode GUI draws 'GAS' over it"), std::string::npos) << failure;
    w.engine.findAny("Pedals")->setActive(false);

    std::string error;
    ASSERT_TRUE(installAds(w.engine, "fill=1,latency=0", true, error)) << error;
    auto banner = BannerView::create("unit", AdSize::banner(), AdPosition::Top);
    banner->loadAd(AdRequest::Builder().build());
    // Moves the button up to y 60, where it spans 20 to 100 and meets the banner's 0 to 90.
    play->getComponent<RectTransform>()->anchoredPosition = {0, -300};
    run("frames 2\nexpect-unobstructed PlayButton\n", ScriptRunner::Status::Failed);
    EXPECT_NE(failure.find("the top banner ad (576x90 at 352,0) covers it"), std::string::npos) << failure;
    banner->destroy();

    // The centre moves to x 40, which puts the left edge at -60. No frame runs before the check,
    // so it works from the new position at once.
    play->getComponent<RectTransform>()->anchoredPosition = {-600, 0};
    run("expect-unobstructed PlayButton\n", ScriptRunner::Status::Failed);
    EXPECT_EQ(failure, "t.txt:1: expect-unobstructed PlayButton: it lies partly off the 1280x720 screen "
                       "(it is 200x80 at -60,320)");
    play->setActive(false);
    // The button is still partly off the screen, yet the message shows that being inactive is
    // reported first.
    run("expect-unobstructed PlayButton\n", ScriptRunner::Status::Failed);
    EXPECT_EQ(failure, "t.txt:1: expect-unobstructed PlayButton: the object is inactive");
}

TEST_F(ScriptTest, SystemCommandsAreCheckedWhenTheScriptIsRead) {
    // The first function runs when the script reaches the command, the second while the script is
    // parsed; in both, an empty string means success. "soft" therefore parses and fails later,
    // while "none" is refused before anything runs.
    ScriptHooks::add(ScriptCommand{"test-honk", 1, 1,
                                   [](const std::vector<std::string>& a) {
                                       return a[0] == "loud" ? std::string() : std::string("too quiet");
                                   },
                                   [](const std::vector<std::string>& a) {
                                       return a[0] == "none" ? std::string("nothing to honk") : std::string();
                                   }});
    run("test-honk loud\n");
    run("test-honk soft\n", ScriptRunner::Status::Failed);
    EXPECT_EQ(failure, "t.txt:1: test-honk soft: too quiet");
    std::vector<app::ScriptLine> lines;
    // Blank lines count towards the reported line number.
    EXPECT_EQ(app::parseScript("\n\ntest-honk none\n", lines).value_or(""), "3: nothing to honk");
    // The argument count has to be checked before the functions are called, as both read a[0].
    EXPECT_EQ(app::parseScript("test-honk\n", lines).value_or(""), "1: test-honk takes 1 argument(s), not 0");
}

TEST(ScriptParse, CommentsAndBlankLinesAndQuotedHashes) {
    std::vector<app::ScriptLine> lines;
    ASSERT_FALSE(app::parseScript("# a comment\n\n  frames 2   # two frames\r\nexpect-pref PlayerCar \"#1 truck\"\n", lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].line, 3);
    EXPECT_EQ(lines[0].args, std::vector<std::string>{"2"});
    // The hash inside quotes does not start a comment, and the rest of the line keeps its quotes.
    EXPECT_EQ(lines[1].rest, "PlayerCar \"#1 truck\"");
}

} // namespace
