// The immediate-mode GUI records what the repaint pass drew, with the drawing transform.
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace {
using namespace platform;
using testing_support::TestWorld;

// Draws a wheel turned about its centre between a saved and a restored transform, then an
// unturned marker.
class WheelDrawer : public Component {
public:
    void onGui() override {
        ++passes;
        Gui& g = Gui::current();
        const glm::mat3 saved = g.matrix();
        g.rotateAroundPivot(angle, {150, 150});
        g.drawTexture(Rect{100, 100, 100, 100}, 7);
        g.setMatrix(saved);
        g.drawTexture(Rect{0, 0, 10, 10}, 8);
    }
    float angle = 90;
    int passes = 0;
};

void expectCorners(const DrawCmd& c, std::array<glm::vec2, 4> want) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(c.corners[i].x, want[i].x, 1e-3) << "corner " << i;
        EXPECT_NEAR(c.corners[i].y, want[i].y, 1e-3) << "corner " << i;
    }
}

TEST(Gui, RepaintPassRecordsTurnedAndRestoredDrawing) {
    TestWorld w;
    auto* d = w.make("Wheel")->addComponent<WheelDrawer>();
    w.frame();
    EXPECT_EQ(d->passes, 2) << "layout and repaint";
    const auto& cmds = w.engine.gui().drawn().cmds;
    ASSERT_EQ(cmds.size(), 2u) << "only the repaint pass is kept";
    EXPECT_EQ(cmds[0].texture, 7u);
    // Turned a quarter clockwise on screen (y down) about the pivot: the top-left corner
    // moves to the top-right.
    expectCorners(cmds[0], {glm::vec2{200, 100}, {200, 200}, {100, 200}, {100, 100}});
    expectCorners(cmds[1], {glm::vec2{0, 0}, {10, 0}, {10, 10}, {0, 10}});

    d->angle = 0;
    w.frame();
    ASSERT_EQ(w.engine.gui().drawn().cmds.size(), 2u) << "every frame starts a fresh record";
    expectCorners(w.engine.gui().drawn().cmds[0], {glm::vec2{100, 100}, {200, 100}, {200, 200}, {100, 200}});
}

TEST(Gui, TransformStartsFreshEveryPass) {
    TestWorld w;
    struct Leaky : Component {
        void onGui() override {
            Gui::current().rotateAroundPivot(45, {0, 0}); // never restored
            Gui::current().drawTexture(Rect{10, 0, 1, 1}, 1);
        }
    };
    w.make("Leaky")->addComponent<Leaky>();
    w.frames(3);
    const auto& c = w.engine.gui().drawn().cmds.at(0);
    EXPECT_NEAR(c.corners[0].x, 10 * std::cos(glm::radians(45.0f)), 1e-3) << "turned once, not three times";
}

TEST(Gui, InactiveOrUnstartedComponentsDrawNothing) {
    TestWorld w;
    auto* o = w.make("Wheel");
    auto* d = o->addComponent<WheelDrawer>();
    o->setActive(false);
    w.frame();
    EXPECT_EQ(d->passes, 0);
    EXPECT_TRUE(w.engine.gui().drawn().cmds.empty());
}

} // namespace
