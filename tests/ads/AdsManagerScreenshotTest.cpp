// The game's two banners and an interstitial in real frames, rendered offscreen: each
// creative at its place and size on a 640x360 screen (0.9 px per dp).
#include "ads/AdsFixture.hpp"
#include "platform/Display.hpp"

#include "support/Picture.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using namespace platform;

namespace {

// These are the colours the pixel checks look for, as channels from 0 to 1. The first three belong
// to the banner creatives and cover to the interstitial. The probes below rely on them being
// further apart than the tolerance in near.
const glm::vec3 paper{0.97f, 0.97f, 0.95f}, frame{0.22f, 0.25f, 0.30f}, accent{0.10f, 0.45f, 0.85f};
const glm::vec3 cover{0.08f, 0.10f, 0.16f};

using testing_support::Picture;

::testing::AssertionResult near(const Picture& pic, int x, int y, glm::vec3 want) {
    // Every one of the three channels must lie within 0.04 of the wanted one, which is about ten
    // steps of an 8-bit channel. Against frame's red of 0.22, a pixel of 0.25 passes and one of
    // 0.27 fails.
    const glm::vec3 got = pic.at(x, y);
    if (glm::all(glm::lessThanEqual(glm::abs(got - want), glm::vec3(0.04f)))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") got (" << got.r << ", " << got.g << ", "
                                         << got.b << "), want (" << want.r << ", " << want.g << ", " << want.b << ")";
}

class AdsScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        // With fill=1 and latency=0 a request is filled without a wait, and autoclose=0 keeps an
        // interstitial up for as long as a test needs to picture it.
        DisplayOptions o;
        o.offscreen = true;
        o.width = 640;
        o.height = 360;
        o.vsync = false;
        std::string error;
        display = createDisplay(world.engine, o, error);
        // A skip leaves SetUp at once but TearDown still runs. The path is then still empty, so
        // there is no file to copy or remove.
        if (!display) GTEST_SKIP() << "no OpenGL ES 3 context offscreen: " << error;
        ASSERT_TRUE(installAds(world.engine, "fill=1,latency=0,autoclose=0,duration=5", false, error)) << error;
        // The process id keeps test processes running side by side from overwriting each other's
        // picture.
        file = std::filesystem::temp_directory_path() / ("th_ads_" + std::to_string(::getpid()) + ".png");
    }
    void TearDown() override {
        // TH_RENDER_SHOTS=DIR keeps each test's last frame for a look.
        if (const char* dir = std::getenv("TH_RENDER_SHOTS"); dir && std::filesystem::exists(file))
            std::filesystem::copy_file(file, std::filesystem::path(dir) / (std::string("Ads") +
                                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(file);
    }
    // Draws one more frame, so the picture shows the state after the test's last call, then goes
    // through a PNG on disk. A failed screenshot is not fatal here, so the test goes on to the
    // load.
    Picture shoot() {
        world.frame();
        std::string error;
        EXPECT_TRUE(display->screenshot(file.string(), error)) << error;
        return Picture::load(file.string());
    }
    // The frame after creation lets the manager's start run before a test asks it for an ad.
    game::AdsManager& manager() {
        auto* o = game::createAdsManagerObject(world.engine);
        world.frame();
        return *o->getComponent<game::AdsManager>();
    }

    testing_support::TestWorld world;
    // Members are destroyed in reverse order, so the display goes before the engine it was created
    // with.
    std::unique_ptr<Display> display;
    std::filesystem::path file;
};

} // namespace

TEST_F(AdsScreenshot, TopCentreBannerAndBottomRightRectangleAtTheirPlacesAndSizes) {
    game::AdsManager& m = manager();
    m.Req_BannerAD_TopCenter();
    m.Show_BannerAD_TopCenter();
    m.Req_RectangleAD_BottomRight();
    m.Show_RectangleAD_BottomRight();
    world.frames(2);
    const Picture pic = shoot();
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 360);
    // Banner: 320x50 dp = 288x45 px at (176, 0); a 2 px frame, the label in its top-left corner.
    EXPECT_TRUE(near(pic, 177, 20, frame));
    // The first column right of the banner is 176 + 288 = 464, so the 2 px frame fills columns 462
    // and 463. Row 44 is likewise the last of the 45 rows.
    EXPECT_TRUE(near(pic, 462, 20, frame));
    EXPECT_TRUE(near(pic, 300, 44, frame));
    EXPECT_TRUE(near(pic, 180, 5, accent));
    EXPECT_TRUE(near(pic, 455, 38, paper));
    EXPECT_TRUE(near(pic, 190, 38, paper));
    EXPECT_FALSE(near(pic, 174, 20, frame)); // the screen beside it
    EXPECT_FALSE(near(pic, 300, 47, frame)); // and below it
    EXPECT_FALSE(near(pic, 300, 47, paper));
    // Rectangle: 300x250 dp = 270x225 px in the bottom-right corner, from (370, 135).
    EXPECT_TRUE(near(pic, 371, 250, frame));
    // The top edge is at 360 - 225 = 135, so row 136 is the second and last row of the frame.
    // Column 639 and row 359 are the last of the screen, which shows the rectangle leaves no gap
    // in its corner.
    EXPECT_TRUE(near(pic, 500, 136, frame));
    EXPECT_TRUE(near(pic, 639, 250, frame));
    EXPECT_TRUE(near(pic, 500, 359, frame));
    EXPECT_TRUE(near(pic, 374, 139, accent));
    EXPECT_TRUE(near(pic, 380, 340, paper));
    EXPECT_TRUE(near(pic, 630, 200, paper));
    // Column 367 is 3 px left of the edge at 370. Both colours are ruled out, so neither the frame
    // nor the paper spills over; row 132 does the same above the top edge.
    EXPECT_FALSE(near(pic, 367, 250, frame));
    EXPECT_FALSE(near(pic, 367, 250, paper));
    EXPECT_FALSE(near(pic, 500, 132, paper));
}

TEST_F(AdsScreenshot, InterstitialCoversTheScreenWithItsCloseButton) {
    game::AdsManager& m = manager();
    // The banner goes up first so that the interstitial has something to cover.
    m.Req_BannerAD_TopCenter();
    m.Show_BannerAD_TopCenter();
    m.RequestInterstitial();
    // The request needs frames to deliver its ad, even at latency 0, before the show can use it.
    world.frames(2);
    m.ShowInterstitialAD();
    world.frames(2);
    const Picture pic = shoot();
    ASSERT_EQ(pic.width, 640);
    // This point lies inside the banner's area, columns 176 to 463 and rows 0 to 44, so the cover
    // colour here proves the drawing order.
    EXPECT_TRUE(near(pic, 300, 30, cover)); // over the banner too
    EXPECT_TRUE(near(pic, 5, 355, cover));
    EXPECT_TRUE(near(pic, 600, 300, cover));
    // The close button: a white ring at the top right.
    const ScreenBox x = world.engine.system<SimulatedAdNetwork>()->closeButton();
    const int cx = int(x.pos.x + x.size.x / 2), cy = int(x.pos.y + x.size.y / 2);
    // The mean of the channels tells ring, face and cover apart. The cover averages (0.08 + 0.10 +
    // 0.16) / 3, about 0.11, so a face below 0.1 is darker than the cover around the button.
    auto brightness = [&](int px, int py) { const glm::vec3 c = pic.at(px, py); return (c.r + c.g + c.b) / 3.0f; };
    // The ring is probed one pixel inside the top and left edges of the button's box, so a ring
    // that does not fill the box fails here.
    EXPECT_GT(brightness(cx, cy - int(x.size.y / 2) + 1), 0.6f);
    EXPECT_GT(brightness(cx - int(x.size.x / 2) + 1, cy), 0.6f);
    EXPECT_LT(brightness(cx - 12, cy), 0.1f); // inside the ring: the button's darker face
}
