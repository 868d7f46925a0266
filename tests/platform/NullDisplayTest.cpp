// The headless display: its screen is the engine's, focus changes hold the engine, and it
// draws nothing to take a picture of.
#include "platform/NullDisplay.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace {
using namespace platform;

TEST(NullDisplay, ResizeAndFocusReachTheEngine) {
    testing_support::TestWorld w;
    NullDisplay display(w.engine, 640, 360);
    EXPECT_EQ(w.engine.screenWidth, 640);
    EXPECT_EQ(w.engine.screenHeight, 360);
    display.resize(1, 1);
    EXPECT_EQ(w.engine.screenWidth, 1);
    EXPECT_EQ(w.engine.screenHeight, 1);

    display.simulateFocus(false);
    EXPECT_TRUE(w.engine.suspended());
    EXPECT_FALSE(display.suspended()) << "headless frames keep their fixed length";
    display.simulateFocus(true);
    EXPECT_FALSE(w.engine.suspended());
    EXPECT_TRUE(display.pumpEvents(w.engine));
}

TEST(NullDisplay, HasNoPictureAndNoCounters) {
    testing_support::TestWorld w;
    NullDisplay display(w.engine, 320, 200);
    std::string error;
    EXPECT_FALSE(display.screenshot("unused.png", error));
    EXPECT_EQ(error, "screenshots need --offscreen or a window");
    EXPECT_FALSE(display.counters());
}

} // namespace
