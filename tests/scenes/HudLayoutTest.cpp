// The level's HUD and on-screen controls keep clear of the banners the level shows (the top
// banner carried over from the level map, the bottom-right rectangle shown with the pause and
// result dialogs) at every landscape shape from 4:3 to about 2.2:1, and the dialogs' cards
// sit in the middle of the free screen.
#include "ads/AdsManager.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/level/DialogPlacement.hpp"
#include "platform/Install.hpp"
#include "platform/VehiclePhysics.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace testing_support {
using namespace platform;

namespace {

// Puts HUD rectangles and control rectangles in the same form as the ad boxes, so that one overlap
// test serves them all.
ScreenBox boxOf(const Rect& r) { return {{r.x, r.y}, {r.width, r.height}}; }
ScreenBox boxOf(GameObject* o) { return boxOf(o->getComponent<RectTransform>()->pixelRect()); }

// Half a pixel of slack on each edge absorbs rounding from scaled layouts: on a 1280 wide screen a
// box ending at 1280.4 still counts as inside.
bool onScreen(const ScreenBox& b, glm::ivec2 screen) {
    return b.pos.x >= -0.5f && b.pos.y >= -0.5f && b.pos.x + b.size.x <= float(screen.x) + 0.5f &&
           b.pos.y + b.size.y <= float(screen.y) + 0.5f;
}

std::string describe(const ScreenBox& b) {
    return std::to_string(int(b.size.x)) + "x" + std::to_string(int(b.size.y)) + " at " + std::to_string(int(b.pos.x)) +
           "," + std::to_string(int(b.pos.y));
}

// Loads the game scene on a screen of the given size. The size is set first and the ads are
// installed before the scene loads, so the layout meets both from its first frame.
struct LevelAtSize {
    TestWorld w;
    explicit LevelAtSize(glm::ivec2 size) {
        w.engine.screenWidth = size.x;
        w.engine.screenHeight = size.y;
        installPhysics(w.engine);
        std::string error;
        // EXPECT, because ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(installAds(w.engine, "fill=1,latency=0.5,autoclose=1", true, error)) << error;
        w.engine.setBuildList(game::buildList());
        game::createAdsManagerObject(w.engine);
        PrefStore::writeInt("level", 0); // no scenery: the HUD is the same on every level
        w.engine.loadSceneImmediately(w.engine.sceneIndexOf("game"));
        w.frames(2);
    }
    // Reaches inactive objects too, which lets the tests measure dialogs that were never opened.
    GameObject* find(const std::string& name) { return w.engine.findAny(name); }
};

// Some shapes come at more than one pixel count, such as 1024x768 and 2048x1536, so a layout that
// holds at only one scale is caught as well.
const glm::ivec2 landscapeSizes[] = {{1024, 768}, {2048, 1536}, {1280, 800}, {1280, 720}, {1920, 1080},
                                     {2340, 1080}, {2400, 1080}, {3200, 1440}, {2560, 1152}};

} // namespace

TEST(HudLayout, HudAndControlsStayClearOfTheLevelsBannersAtEveryLandscapeShape) {
    for (glm::ivec2 size : landscapeSizes) {
        LevelAtSize level(size);
        const std::string at = std::to_string(size.x) + "x" + std::to_string(size.y) + ": ";
        auto& ads = *game::AdsManager::instance;
        // Each banner is requested before it is shown, and the 0.6 s wait outlasts the latency of
        // 0.5 given to installAds.
        ads.Req_BannerAD_TopCenter();
        ads.Show_BannerAD_TopCenter();
        ads.Req_RectangleAD_BottomRight();
        ads.Show_RectangleAD_BottomRight();
        level.w.seconds(0.6);
        const auto shown = ads.bannerBoxesOnScreen();
        // ASSERT, since the code below indexes both boxes and counts on the top banner being
        // first.
        ASSERT_EQ(shown.size(), 2u) << at << "the top banner and the rectangle";

        std::vector<std::pair<std::string, ScreenBox>> hud;
        const char* const hudNames[] = {"TimeBar", "ChancesBar", "SpeedBar", "PauseButton", "ControlModeButton", "Progress",
                                        "LogLostNotice"};
        // The named HUD objects fill the list up to this index and the driving controls follow, so
        // an index below it means a HUD object.
        const std::size_t hudCount = std::size(hudNames);
        for (const char* name : hudNames) {
            GameObject* o = level.find(name);
            ASSERT_TRUE(o) << name;
            hud.emplace_back(name, boxOf(o));
        }
        auto* truck = GameObject::findWithTag("Player")->getComponent<VehiclePhysics>();
        for (auto [name, r] : {std::pair{"gas pedal", truck->controls.gasRect}, {"brake pedal", truck->controls.brakeRect},
                               {"left arrow", truck->controls.leftRect}, {"right arrow", truck->controls.rightRect},
                               {"handbrake", truck->controls.handbrakeRect}, {"wheel", truck->controls.wheelRect}, {"tilt gauge", truck->controls.tiltRect}})
            hud.emplace_back(name, boxOf(r));

        for (std::size_t i = 0; i < hud.size(); ++i) {
            const auto& [name, box] = hud[i];
            EXPECT_TRUE(onScreen(box, size)) << at << name << " " << describe(box);
            // Everything must avoid the top banner, but only HUD objects must avoid the rectangle.
            // The controls may share its corner because they are not drawn while a dialog is up.
            EXPECT_FALSE(box.overlaps(shown[0]) || (i < hudCount && box.overlaps(shown[1])))
                << at << name << " " << describe(box) << " lies under an ad";
            // Starting at i + 1 tests each pair of HUD objects once. Controls are not compared
            // with one another or with the HUD.
            for (std::size_t k = i + 1; k < hudCount && i < hudCount; ++k)
                EXPECT_FALSE(box.overlaps(hud[k].second)) << at << name << " overlaps " << hud[k].first;
        }
        // With the rectangle on screen every card sits left of it and below the top banner.
        for (const char* dialog : {"PausedDialog", "SuccessDialog", "FailedDialog"}) {
            const ScreenBox card = boxOf(level.find(dialog)->findChild("Card"));
            EXPECT_TRUE(onScreen(card, size)) << at << dialog << " " << describe(card);
            for (const ScreenBox& ad : shown) EXPECT_FALSE(card.overlaps(ad)) << at << dialog << " under " << describe(ad);
        }
        // Without it, in the middle of the screen across.
        ads.Destroy_RectangleAD_BottomRight();
        // The cards need a frame to move after the rectangle goes. The boxes in shown were copied
        // earlier, so shown[0] is still the top banner.
        level.w.frame();
        const ScreenBox card = boxOf(level.find("PausedDialog")->findChild("Card"));
        EXPECT_NEAR(card.pos.x + card.size.x / 2, float(size.x) / 2, 1.0f) << at;
        EXPECT_GE(card.pos.y, shown[0].pos.y + shown[0].size.y) << at;
    }
}

// Works on plain boxes without a world. The top banner ends at y = 90, so the free height runs
// from 90 to 720 with its middle at 405. The right rectangle starts at x = 740, which leaves 0 to
// 740 and a middle of 370. The left one ends at 540, giving 910, and the bottom banner starts at
// 630, giving 315. A rectangle takes away width and leaves the height alone.
TEST(HudLayout, CardsCentreInTheScreenTheAdsLeaveFree) {
    const glm::vec2 screen{1280, 720};
    const ScreenBox top{{352, 0}, {576, 90}}, rect{{740, 270}, {540, 450}}, left{{0, 270}, {540, 450}},
        bottom{{352, 630}, {576, 90}};
    struct Case {
        std::vector<ScreenBox> ads;
        glm::vec2 centre;
    };
    const Case cases[] = {
        {{}, {640, 360}},
        {{top}, {640, 405}},
        {{rect}, {370, 360}},
        {{top, rect}, {370, 405}},
        {{left}, {910, 360}},
        {{bottom}, {640, 315}},
    };
    for (const Case& c : cases) {
        const glm::vec2 got = game::DialogPlacement::freeCentre(screen, c.ads);
        EXPECT_NEAR(got.x, c.centre.x, 0.5f) << c.ads.size();
        EXPECT_NEAR(got.y, c.centre.y, 0.5f) << c.ads.size();
    }
}

} // namespace testing_support
