// The retained UI: canvas scale, anchored layout, hit testing and clicks through the
// touch path.
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace platform;
using testing_support::TestWorld;

// A scene controller with handlers bound to buttons.
class Handlers : public Component {
public:
    // The names given here are what button() passes to Button::bind, and the press helper looks
    // buttons up by them. "Level" takes an int and keeps each value it receives, so a test can
    // check the argument as well as the number of calls.
    Handlers() {
        registerMethod("Pause", [this] { ++pauses; });
        registerMethod("Level", std::function<void(int)>([this](int n) { levels.push_back(n); }));
    }
    int pauses = 0;
    std::vector<int> levels;
};

// Each test gets a fresh world with one canvas and one controller. With the default screen the
// scale is 1 and the centre is (640, 360), which the tests use as the origin for rectangles placed
// by at() without an anchor.
class UiTest : public ::testing::Test {
protected:
    UiTest() {
        canvas = w.make("Canvas");
        canvas->addComponent<Canvas>();
        handlers = w.make("Controller")->addComponent<Handlers>();
    }
    // A button with an image, laid out by the caller.
    Button* button(const std::string& name, GameObject* parent, const std::string& handler) {
        // The rectangle gets no layout here, so the caller has to place it with at() before
        // tapping it. The Image supplies the quad that the draw list test later finds for the
        // button.
        auto* o = w.make(name, parent);
        o->addComponent<RectTransform>();
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        b->bind(handlers, handler);
        return b;
    }
    // The lookup result is dereferenced unchecked, so the component's object must already have a
    // RectTransform. Every object made by button() does.
    RectTransform& rect(Component* c) { return *c->gameObject().getComponent<RectTransform>(); }
    // The world must exist before the constructor body runs, because the objects below are made
    // through it. The two pointers after it only refer to those objects.
    TestWorld w;
    GameObject* canvas = nullptr;
    Handlers* handlers = nullptr;
};

// The scale is the geometric mean of the width and height ratios against 1280x720. For 1920x720
// these are 1.5 and 1, giving sqrt(1.5 * 1), about 1.2247, rather than the arithmetic mean of
// 1.25.
TEST_F(UiTest, CanvasScalesFromTheReferenceResolution) {
    struct Case {
        int w, h;
        float scale;
    };
    auto* c = canvas->getComponent<Canvas>();
    for (const Case& k : {Case{1280, 720, 1.0f}, Case{2560, 1440, 2.0f}, Case{640, 360, 0.5f},
                          Case{1920, 720, std::sqrt(1.5f)} /* halfway between width and height */}) {
        // No frame runs between these writes and scale(), so the scale has to follow the current
        // screen size and cannot wait for a layout step.
        w.engine.screenWidth = k.w;
        w.engine.screenHeight = k.h;
        EXPECT_NEAR(c->scale(), k.scale, 1e-4) << k.w << "x" << k.h;
    }
}

TEST_F(UiTest, AnchoredRectanglesFollowTheScreen) {
    w.engine.screenWidth = 2560;
    w.engine.screenHeight = 1440; // canvas scale 2
    auto* b = button("TopRight", canvas, "Pause");
    // The anchor {1, 0} also picks the corner of the button that is placed. At scale 2 its right
    // edge lies 120 pixels from the screen edge and it is 200 wide, so x is 2560 - 120 - 200 =
    // 2240.
    rect(b).at({-60, 40}, {100, 50}, {1, 0}); // 60 units from the right edge, 40 from the top
    const Rect r = rect(b).pixelRect();
    EXPECT_FLOAT_EQ(r.x, 2560 - 120 - 200);
    EXPECT_FLOAT_EQ(r.y, 80);
    EXPECT_FLOAT_EQ(r.width, 200);
    EXPECT_FLOAT_EQ(r.height, 100);

    // A stretched panel with a margin, and a child centred in it.
    auto* panel = w.make("Panel", canvas);
    // The margin is in canvas units and applies to each side: 10 units are 20 pixels at scale 2,
    // so the panel starts at 20 and is 2560 - 40 = 2520 wide.
    panel->addComponent<RectTransform>()->fill(10);
    const Rect p = panel->getComponent<RectTransform>()->pixelRect();
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.width, 2560 - 40);
    auto* inner = button("Inner", panel, "Pause");
    // Without an anchor, at() centres the rectangle in its parent. The panel's centre is 20 + 2520
    // / 2 = 1280, the same as the screen's, because its margins are equal.
    rect(inner).at({0, 0}, {50, 50});
    const Rect i = rect(inner).pixelRect();
    EXPECT_FLOAT_EQ(i.x + i.width / 2, 1280);
    EXPECT_FLOAT_EQ(i.y + i.height / 2, 720);
    // Left and top edges are inside, right and bottom edges outside.
    EXPECT_TRUE(rect(inner).containsPixel({i.x, i.y}));
    // With half-open edges, two rectangles that share an edge cannot both claim a point on it.
    EXPECT_FALSE(rect(inner).containsPixel({i.x + i.width, i.y}));
    EXPECT_FALSE(rect(inner).containsPixel({i.x, i.y + i.height}));
}

TEST_F(UiTest, HitTestFindsTheTopmost) {
    auto* below = button("Below", canvas, "Pause");
    rect(below).at({0, 0}, {200, 200});
    auto* above = button("Above", canvas, "Pause");
    rect(above).at({50, 0}, {200, 200});
    UiSystem& ui = *UiSystem::get();
    EXPECT_EQ(ui.hitTest({640 + 100, 360}), above) << "later siblings draw on top";
    // x is 550 here: inside the lower button, which spans 540 to 740, but left of the upper one,
    // which starts at 590.
    EXPECT_EQ(ui.hitTest({640 - 90, 360}), below);
    EXPECT_EQ(ui.hitTest({10, 10}), nullptr);

    // A canvas sorted higher covers the first one, whatever the creation order; its image
    // blocks the tap although it is not a button.
    auto* overlay = w.make("Overlay");
    overlay->addComponent<Canvas>()->sortOrder = 5;
    auto* cover = w.make("Cover", overlay);
    cover->addComponent<RectTransform>()->fill();
    auto* img = cover->addComponent<Image>();
    EXPECT_EQ(ui.hitTest({640, 360}), img);
    // Clearing the flag takes effect at the next hit test without a frame, and the search goes on
    // to the canvas underneath although the image is still there.
    img->raycastTarget = false;
    EXPECT_EQ(ui.hitTest({640 + 100, 360}), above);
}

TEST_F(UiTest, TapClicksThroughTheTouchPathAndPassesTheInteger) {
    auto* pause = button("PauseButton", canvas, "Pause");
    rect(pause).at({0, 0}, {100, 100});
    auto* level = button("Level3", canvas, "Level");
    // button() has already bound "Level" without an integer. This second bind replaces that one,
    // as the single recorded 3 below shows.
    level->bind(handlers, "Level", 3);
    rect(level).at({300, 0}, {100, 100});
    w.frame();
    w.tap(640, 360);
    EXPECT_EQ(handlers->pauses, 1);
    // press() reports whether a button with this handler and integer was found, so the same call
    // with 4 has to return false.
    EXPECT_TRUE(w.press("Level", 3));
    EXPECT_EQ(handlers->levels, std::vector<int>{3});
    EXPECT_FALSE(w.press("Level", 4));
    EXPECT_EQ(UiSystem::get()->findButton("Level", std::nullopt), level) << "any integer when none is asked";
}

TEST_F(UiTest, ReleaseOffTheButtonIsNoClick) {
    auto* pause = button("PauseButton", canvas, "Pause");
    rect(pause).at({0, 0}, {100, 100});
    Input& in = w.engine.input();
    in.injectTouch(0, TouchPhase::Began, {640, 360});
    // This frame lets the button take the press while the finger is still on it. Without it the
    // test would not show that a press already begun is cancelled by leaving.
    w.frame();
    EXPECT_TRUE(pause->pressed());
    // The button covers x from 590 to 690, so the finger is well outside when it lifts. The
    // release must clear the pressed state without calling the handler.
    in.injectTouch(0, TouchPhase::Moved, {10, 10});
    w.frame();
    in.injectTouch(0, TouchPhase::Ended, {10, 10});
    w.frame();
    EXPECT_FALSE(pause->pressed());
    EXPECT_EQ(handlers->pauses, 0);
}

TEST_F(UiTest, EveryFingerPressesOnItsOwn) {
    auto* pedal = button("Pedal", canvas, "Level");
    // An offset of -500 from the centre puts the pedal's middle at x = 140, far from the pause
    // button at 640.
    rect(pedal).at({-500, 0}, {100, 100});
    auto* pause = button("PauseButton", canvas, "Pause");
    rect(pause).at({0, 0}, {100, 100});
    Input& in = w.engine.input();
    const glm::vec2 pedalAt{140, 360}; // screen coordinates: y up, centre row
    // Each touch event gets its own frame, so finger 0 is already holding the pedal when finger 1
    // lands and lifts. The touch ids keep the two presses apart.
    in.injectTouch(0, TouchPhase::Began, pedalAt);
    w.frame();
    in.injectTouch(1, TouchPhase::Began, {640, 360});
    w.frame();
    in.injectTouch(1, TouchPhase::Ended, {640, 360});
    w.frame();
    EXPECT_EQ(handlers->pauses, 1) << "the second finger taps pause while the first holds the pedal";
    EXPECT_TRUE(pedal->pressed());
    in.injectTouch(0, TouchPhase::Ended, pedalAt);
    w.frame();
    EXPECT_FALSE(pedal->pressed());
}

TEST_F(UiTest, TapQuickerThanAFrameStillClicks) {
    auto* pause = button("PauseButton", canvas, "Pause");
    rect(pause).at({0, 0}, {100, 100});
    // Both events are queued before any frame runs, so the press must not be lost merely because
    // the finger is already up when input is first read.
    w.engine.input().injectTouch(0, TouchPhase::Began, {640, 360});
    w.engine.input().injectTouch(0, TouchPhase::Ended, {640, 360});
    // After two frames the count must be exactly one: the tap is neither dropped nor repeated.
    w.frames(2);
    EXPECT_EQ(handlers->pauses, 1);
}

TEST_F(UiTest, MouseClicksToo) {
    auto* pause = button("PauseButton", canvas, "Pause");
    rect(pause).at({0, 0}, {100, 100});
    Input& in = w.engine.input();
    // The button events carry no position, so the pointer has to be moved over the button first.
    in.injectPointerMove({640, 360});
    in.injectPointerButton(0, true);
    w.frame();
    in.injectPointerButton(0, false);
    w.frame();
    EXPECT_EQ(handlers->pauses, 1);
}

TEST_F(UiTest, HiddenPanelHidesAndDisablesItsButtons) {
    auto* panel = w.make("PausePanel", canvas);
    panel->addComponent<RectTransform>()->fill();
    auto* b = button("Resume", panel, "Pause");
    rect(b).at({0, 0}, {100, 100});
    // The button's own object stays active; it is the inactive parent that must take it out of
    // lookup, hit testing and drawing alike.
    panel->setActive(false);
    w.frame();
    EXPECT_EQ(UiSystem::get()->findButton("Pause", std::nullopt), nullptr);
    EXPECT_EQ(UiSystem::get()->hitTest({640, 360}), nullptr);
    w.tap(640, 360);
    EXPECT_EQ(handlers->pauses, 0);
    DrawList drawn;
    UiSystem::get()->buildDrawList(drawn);
    EXPECT_TRUE(drawn.cmds.empty());

    // Reactivating the panel brings the button back with its binding intact, so it need not be
    // bound again.
    panel->setActive(true);
    w.tap(640, 360);
    EXPECT_EQ(handlers->pauses, 1);
    b->interactable = false;
    w.tap(640, 360);
    EXPECT_EQ(handlers->pauses, 1) << "a button that is not interactable still blocks, but does nothing";
    EXPECT_EQ(UiSystem::get()->hitTest({640, 360}), b);
}

TEST_F(UiTest, SuspendedEngineTakesNoTaps) {
    auto* b = button("PauseButton", canvas, "Pause");
    rect(b).at({0, 0}, {100, 100});
    w.engine.suspend();
    w.tap(640, 360);
    w.engine.resume();
    // This frame after resuming gives a tap kept from the suspended time the chance to arrive
    // late, which the check below rules out.
    w.frame();
    EXPECT_EQ(handlers->pauses, 0);
}

TEST_F(UiTest, DrawListShowsImagesAndTextsInOrder) {
    auto* b = button("PauseButton", canvas, "Pause");
    rect(b).at({0, 0}, {100, 40});
    b->gameObject().getComponent<Image>()->color = {1, 0, 0, 1};
    auto* label = w.make("Label", canvas);
    label->addComponent<RectTransform>()->at({0, 100}, {300, 40});
    label->addComponent<Text>()->text = "PAUSED";
    DrawList drawn;
    UiSystem::get()->buildDrawList(drawn);
    ASSERT_EQ(drawn.cmds.size(), 2u);
    EXPECT_EQ(drawn.cmds[0].kind, DrawKind::Quad);
    EXPECT_EQ(drawn.cmds[0].color, glm::vec4(1, 0, 0, 1));
    // The first corner is the button's centre less half its size: (640 - 50, 360 - 20).
    EXPECT_EQ(drawn.cmds[0].corners[0], glm::vec2(590, 340));
    EXPECT_EQ(drawn.cmds[1].kind, DrawKind::Text);
    EXPECT_EQ(drawn.cmds[1].text, "PAUSED");
}

TEST_F(UiTest, CanvasInsideACanvasIsDrawnOnce) {
    auto* inner = w.make("InnerCanvas", canvas);
    inner->addComponent<Canvas>();
    auto* b = button("PauseButton", inner, "Pause");
    rect(b).at({0, 0}, {100, 100});
    DrawList drawn;
    // The inner canvas can be reached both as a canvas of its own and as a child of the outer one.
    // One command and one click show that it is visited by a single route.
    UiSystem::get()->buildDrawList(drawn);
    EXPECT_EQ(drawn.cmds.size(), 1u);
    w.tap(640, 360);
    EXPECT_EQ(handlers->pauses, 1);
}

TEST_F(UiTest, ButtonBoundToAMissingHandlerSaysSo) {
    auto* b = button("Broken", canvas, "NoSuchHandler");
    rect(b).at({0, 0}, {100, 100});
    w.tap(640, 360);
    // The message is put together from the button's object name, the bound method name and the
    // name of the object that holds the handlers, so the broken binding can be found in a scene.
    EXPECT_TRUE(w.logged("Button Broken: no handler NoSuchHandler on Controller"));
}

TEST_F(UiTest, TurnedButtonIsHitInsideItsTurnedShape) {
    auto* b = button("Wheel", canvas, "Pause");
    rect(b).at({0, 0}, {400, 40});
    rect(b).rotationZ = 90; // a tall bar now
    // Unturned, the bar spans x 440 to 840 and y 340 to 380; turned, x 620 to 660 and y 160 to
    // 560. (640, 510) lies in the turned shape alone, and (790, 360) in the unturned one alone.
    EXPECT_EQ(UiSystem::get()->hitTest({640, 360 + 150}), b);
    EXPECT_EQ(UiSystem::get()->hitTest({640 + 150, 360}), nullptr);
}

// A bar turned about its left end: the middle of its unturned rectangle lies off it, and
// a press taps where it is drawn.
TEST_F(UiTest, PressTapsATurnedButtonWhereItIsDrawn) {
    auto* b = button("Lever", canvas, "Pause");
    rect(b).at({0, 0}, {400, 40});
    rect(b).pivot = {0.0f, 0.5f};
    rect(b).rotationZ = 90; // turned counter-clockwise: it points up from the centre
    const Rect unturned = rect(b).pixelRect();
    EXPECT_EQ(UiSystem::get()->hitTest({unturned.x + unturned.width / 2, unturned.y + unturned.height / 2}), nullptr);
    // tapPoint() has to allow for rotation and pivot, unlike the middle of pixelRect() tried
    // above, so that a simulated press lands on the visible bar.
    EXPECT_EQ(UiSystem::get()->hitTest(b->tapPoint()), b);
    ASSERT_TRUE(w.press("Pause"));
    EXPECT_EQ(handlers->pauses, 1);
}

} // namespace

// An engine held in a static goes at exit after everything made later, the list of live
// canvases too when the first canvas made it: its canvases must still come off that list. The
// child starts afresh (threadsafe style), so the list is made only after the engine.
TEST(CanvasLifetimeDeathTest, AnEngineInAStaticTakesItsCanvasesAwayAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // std::exit runs the destructors of statics, which is the step under test. A crash there would
    // end the child by a signal instead of with status 0.
    EXPECT_EXIT(
        {
            static Engine engine;
            engine.createObject("Hud")->addComponent<Canvas>();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
