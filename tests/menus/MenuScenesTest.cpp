// The four menu scenes as the game builds them: set-up that the components rely on,
// every control reachable through the touch path, and layouts that fit any landscape screen.
#include "ads/AdsManager.hpp"
#include "menus/LoadingSceneManager.hpp"
#include "menus/SelectVehicleScriptNew.hpp"
#include "scenes/Scenes.hpp"
#include "MenuTestHelpers.hpp"
#include "support/TestWorld.hpp"

#include "platform/Audio.hpp"
#include "platform/PrefStore.hpp"
#include "platform/ads/SimulatedAdNetwork.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using namespace game;

namespace {

// Loads the game's own menu scenes and works them through taps. Gameplay is replaced by a single
// object, so tests can follow a button into the level without building it.
struct MenuScenes : ::testing::Test {
    testing_support::TestWorld w;
    void SetUp() override {
        auto list = buildList();
        list[scenes::gameplay].build = [](Engine& e) { e.createObject("GameStandIn"); }; // the level is not under test here
        w.engine.setBuildList(list);
        createAdsManagerObject(w.engine); // as --start-scene does; the splash builds its own
    }
    // The extra frame lets the components' start code run. A test that needs the state before that
    // calls loadSceneImmediately itself.
    void load(int index) {
        w.engine.loadSceneImmediately(index);
        w.frame();
    }
    // Collects the buttons a player could press at this moment: active in the scene, enabled and
    // interactable.
    std::vector<Button*> visibleButtons() const {
        std::vector<Button*> out;
        for (auto& o : w.engine.objects())
            if (auto* b = o->getComponent<Button>(); b && b->isActiveAndEnabled() && b->interactable) out.push_back(b);
        return out;
    }
    // Buttons under hidden objects aren't found, which is why a false result can stand for "this
    // box is closed".
    bool hasButton(const std::string& handler, std::optional<int> arg = std::nullopt) const {
        return w.engine.system<UiSystem>()->findButton(handler, arg) != nullptr;
    }
};

TEST_F(MenuScenes, SplashBuildsTheAdsManagerFirstAndWaitsBehindTheConsentPanel) {
    // Without a manager from an earlier scene, the splash's own comes first.
    for (auto& o : w.engine.objects()) w.engine.destroy(o.get());
    // The static instance outlives the objects, so it is cleared as well; otherwise the manager
    // check below could be met by the fixture's one. The frame then lets the destroyed objects go
    // before the splash loads.
    AdsManager::resetStatics();
    w.frame();
    load(0);
    ASSERT_FALSE(w.engine.objects().empty());
    EXPECT_EQ(w.engine.objects().front()->name, "AdsManager");
    EXPECT_EQ(AdsManager::instance, w.engine.objects().front()->getComponent<AdsManager>());
    EXPECT_EQ(w.engine.objects().front()->tag, "AdsManager");
    // Objects are looked up with findAny where they may be inactive, while find() returns active
    // ones. A null from find() below therefore means hidden or absent.
    auto* splash = w.engine.findAny("LoadingSceneManager")->getComponent<LoadingSceneManager>();
    EXPECT_FALSE(splash->enabled());
    EXPECT_EQ(splash->levelName, "MainMenuScene");
    EXPECT_NE(w.engine.find("PrivacyForum"), nullptr);
    EXPECT_EQ(w.engine.find("LogoAnimation"), nullptr);
    EXPECT_TRUE(hasButton("OnPrivacyPolicyLinkClick"));
    EXPECT_TRUE(hasButton("OnPrivacyPolicyAceepted"));

    EXPECT_TRUE(w.press("OnPrivacyPolicyAceepted"));
    EXPECT_EQ(w.engine.find("PrivacyForum"), nullptr);
    EXPECT_NE(w.engine.find("LogoAnimation"), nullptr);
    // By 4.1 seconds the logo has given way to the loading screen with its music, and by 8.7
    // seconds in all the main menu is active. The margins leave the exact moments open.
    w.seconds(4.1);
    EXPECT_NE(w.engine.find("LoadingScreen"), nullptr);
    EXPECT_NE(w.engine.find("BGSound"), nullptr);
    w.seconds(4.6);
    EXPECT_EQ(w.engine.activeSceneName(), "MainMenuScene");
}

TEST_F(MenuScenes, MainMenuOffersEveryControlAndItsBoxes) {
    load(1);
    for (const char* h : {"Play", "Sound", "Share", "Rate", "More", "OnPrivacyPolicyLinkClick", "Advertisement1",
                          "Advertisement2", "InstallBtn", "StoreBtn", "QuitBtn"})
        EXPECT_TRUE(hasButton(h)) << h;
    EXPECT_FALSE(hasButton("ExitYes"));
    // Opening the store hides the menu panel and all its buttons with it, so Play can't be reached
    // until GoBackToMenu.
    ASSERT_TRUE(w.press("StoreBtn"));
    EXPECT_TRUE(hasButton("GoBackToMenu"));
    EXPECT_FALSE(hasButton("Play"));
    ASSERT_TRUE(w.press("GoBackToMenu"));
    ASSERT_TRUE(w.press("QuitBtn"));
    EXPECT_TRUE(hasButton("ExitYes"));
    EXPECT_TRUE(hasButton("ExitNo"));
    ASSERT_TRUE(w.press("ExitNo"));
    EXPECT_TRUE(hasButton("Play"));
}

TEST_F(MenuScenes, SoundButtonSwapsTheIconsThroughATap) {
    // Seeded before the load because the menu reads it at its start. The first tap then turns 1
    // into 0 and the second turns it back into 1.
    PrefStore::writeInt("sound", 1);
    load(1);
    EXPECT_NE(w.engine.find("soundOn"), nullptr);
    EXPECT_EQ(w.engine.find("soundOff"), nullptr);
    ASSERT_TRUE(w.press("Sound"));
    EXPECT_EQ(w.engine.find("soundOn"), nullptr);
    EXPECT_NE(w.engine.find("soundOff"), nullptr);
    EXPECT_TRUE(Audio::listenerPaused());
    ASSERT_TRUE(w.press("Sound"));
    EXPECT_NE(w.engine.find("soundOn"), nullptr);
    EXPECT_FALSE(Audio::listenerPaused());
}

TEST_F(MenuScenes, ShopHoldsTheFourTrucksAndItsControls) {
    load(2);
    auto* shop = w.engine.findAny("SelectVehicle")->getComponent<SelectVehicleScriptNew>();
    ASSERT_EQ(shop->Vehicles.size(), 4u);
    ASSERT_EQ(shop->PriceTags.size(), 4u);
    // The order matters: a truck's position in the list is its index in the shop, so index 0 must
    // be Truck1, the free one.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(shop->Vehicles[std::size_t(i)]->name, "Truck" + std::to_string(i + 1));
    EXPECT_NE(w.engine.find("Truck1"), nullptr);
    for (const char* other : {"Truck2", "Truck3", "Truck4"}) EXPECT_EQ(w.engine.find(other), nullptr) << other;
    for (const char* h : {"Prev_Vehicle", "Next_Vehicle", "GetFreeCoins", "ResetAll", "GoToLevelSelection", "GoBackToMenu"})
        EXPECT_TRUE(hasButton(h)) << h;
    EXPECT_FALSE(hasButton("BuyThisItem")) << "the free truck is owned";
    ASSERT_TRUE(w.press("Next_Vehicle"));
    EXPECT_TRUE(hasButton("BuyThisItem"));
    EXPECT_NE(w.engine.find("PriceTag2"), nullptr);
    // Gives the go-on button a frame to follow the ownership of the truck now on show; the same is
    // done after the purchase.
    w.frame();
    EXPECT_FALSE(hasButton("GoToLevelSelection")) << "a locked truck is bought before it is driven";
    ASSERT_TRUE(w.press("GetFreeCoins"));
    ASSERT_TRUE(w.press("BuyThisItem"));
    // GetFreeCoins sets the balance to 10000 and Truck2 costs 30, which leaves 9970.
    EXPECT_EQ(shop->Coins->text, "9970");
    EXPECT_EQ(PrefStore::readString("PlayerCar"), "Truck2");
    w.frame();
    EXPECT_TRUE(hasButton("GoToLevelSelection"));
}

TEST_F(MenuScenes, LevelMapHasEightButtonsUnderLocks) {
    // With 3 unlocked, levels 1 to 3 are open and 4 to 8 carry a lock, which gives the 5 counted
    // below.
    PrefStore::writeInt("UnlockedLevel", 3);
    load(3);
    for (int level = 1; level <= 8; ++level) EXPECT_TRUE(hasButton("Goto_Level_X", level)) << level;
    EXPECT_EQ(w.engine.find("LoadingSign"), nullptr);
    int locked = 0;
    // All locks share one name, so they are counted by walking the objects; those hidden directly
    // or through a parent are left out.
    for (auto& o : w.engine.objects())
        if (o->name == "Lock" && o->activeInHierarchy()) ++locked;
    EXPECT_EQ(locked, 5);
    // The tap does reach the button under the lock, so press succeeds; it is the handler that
    // refuses the level.
    ASSERT_TRUE(w.press("Goto_Level_X", 5));
    EXPECT_EQ(w.engine.find("LoadingSign"), nullptr) << "a locked level does nothing";
    ASSERT_TRUE(w.press("Goto_Level_X", 3));
    EXPECT_NE(w.engine.find("LoadingSign"), nullptr);
    EXPECT_EQ(PrefStore::readInt("level"), 3);
    w.seconds(3.1);
    EXPECT_EQ(w.engine.activeSceneName(), "game");
}

TEST_F(MenuScenes, MenuMusicPlaysOnAcrossMenusAndGoesInGame) {
    // With consent stored the splash passes its gate without a tap, and after 4.1 seconds its
    // music exists.
    PrefStore::writeInt("isPrivacyAccepted", 1);
    load(0);
    w.seconds(4.1);
    GameObject* music = w.engine.findWithTag("music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->name, "BGSound");
    // The scenes are loaded in a row without a reset, so the same music object has to survive each
    // change. A scene that added its own copy would raise the count above 1.
    for (int scene : {1, 2, 3}) {
        load(scene);
        if (scene == 1) {
            auto* ambience = w.engine.find("MenuAmbience");
            ASSERT_NE(ambience, nullptr);
            EXPECT_TRUE(ambience->getComponent<AudioSource>()->isPlaying());
        }
        const auto tagged = w.engine.findAllWithTag("music");
        ASSERT_EQ(tagged.size(), 1u) << w.engine.activeSceneName();
        EXPECT_EQ(tagged[0], music) << "the splash's music plays on";
    }
    // The level ends the menu music. As none is left, the shop loaded next must supply its own.
    load(4);
    EXPECT_TRUE(w.engine.findAllWithTag("music").empty());
    EXPECT_EQ(w.engine.find("MenuAmbience"), nullptr);
    load(2);
    ASSERT_EQ(w.engine.findAllWithTag("music").size(), 1u) << "the shop's copy brings the music back";
    // Loaded without a frame, so the copy can be inspected before its components have run. The
    // frame after that removes it, because the ambience already played on the first visit.
    w.engine.loadSceneImmediately(1);
    GameObject* copy = w.engine.find("MenuAmbience");
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->getComponent<AudioSource>()->isPlaying()) << "silent until its keeper has decided";
    w.frame();
    EXPECT_EQ(w.engine.find("MenuAmbience"), nullptr) << "the welcome ambience does not return";
}

// Every visible button lies on the screen, no two overlap and no ad on screen covers one,
// at phone and desktop shapes, in every view of every menu scene.
TEST_F(MenuScenes, ButtonsFitAndStayClearOfEachOtherAndOfTheAds) {
    menu_tests::installTestAds(w.engine);
    auto* net = SimulatedAdNetwork::current();
    ASSERT_NE(net, nullptr);
    // The shapes range from 4:3 (1024x768) to 20:9 (2400x1080), so both the narrowest and the
    // widest layouts are tried.
    const glm::ivec2 sizes[] = {{1280, 720}, {2400, 1080}, {2960, 1440}, {1024, 768}, {800, 480}, {1920, 1200}};
    // Rectangles that merely touch count as apart: one ending at x = 100 and another starting at
    // 100 pass.
    auto apart = [](const Rect& a, const Rect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    };
    // Checks the view now on screen and returns the number of ads showing, so the caller can also
    // state how many there should be. Without that count, a view whose ads failed to appear would
    // pass unnoticed.
    auto check = [&](const std::string& view) {
        w.seconds(0.6); // ads answer after half a second
        std::vector<Rect> ads;
        for (auto& banner : net->bannersOnScreen()) {
            const ScreenBox box = net->placement(*banner);
            ads.push_back(Rect{box.pos.x, box.pos.y, box.size.x, box.size.y});
        }
        const auto buttons = visibleButtons();
        EXPECT_FALSE(buttons.empty()) << view;
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            const std::string name = view + " " + buttons[i]->gameObject().name;
            const Rect a = buttons[i]->gameObject().getComponent<RectTransform>()->pixelRect();
            // Half a pixel of slack absorbs rounding in the layout: at a width of 1280 a right
            // edge of up to 1280.5 is accepted.
            EXPECT_GE(a.x, -0.5f) << name;
            EXPECT_GE(a.y, -0.5f) << name;
            EXPECT_LE(a.x + a.width, float(w.engine.screenWidth) + 0.5f) << name;
            EXPECT_LE(a.y + a.height, float(w.engine.screenHeight) + 0.5f) << name;
            // Starting at i + 1 compares each pair once and keeps a button from being compared
            // with itself.
            for (std::size_t k = i + 1; k < buttons.size(); ++k)
                EXPECT_TRUE(apart(a, buttons[k]->gameObject().getComponent<RectTransform>()->pixelRect()))
                    << name << " overlaps " << buttons[k]->gameObject().name;
            for (const Rect& ad : ads) EXPECT_TRUE(apart(a, ad)) << name << " lies under an ad";
        }
        return ads.size();
    };
    for (glm::ivec2 s : sizes) {
        w.engine.screenWidth = s.x;
        w.engine.screenHeight = s.y;
        const std::string at = std::to_string(s.x) + "x" + std::to_string(s.y) + " ";
        // Also wipes the stored consent, so the splash stops at its panel again for this screen
        // size.
        PrefStore::deleteAll();
        menu_tests::ads().Destroy_BannerAD_TopCenter(); // a fresh start shows no ad yet
        menu_tests::ads().Destroy_RectangleAD_BottomRight();
        load(0);
        EXPECT_EQ(check(at + "consent"), 0u);
        menu_tests::ads().Req_BannerAD_TopCenter(); // as the splash does
        load(1);
        EXPECT_EQ(check(at + "menu"), 1u) << "the top banner";
        ASSERT_TRUE(w.press("StoreBtn"));
        // The ad count isn't checked for this view or for the shop; what matters there is that the
        // buttons stay clear of whatever shows.
        check(at + "store");
        ASSERT_TRUE(w.press("GoBackToMenu"));
        ASSERT_TRUE(w.press("QuitBtn"));
        EXPECT_EQ(check(at + "exit box"), 2u) << "the banner and the rectangle";
        load(2);
        // Truck 2 isn't owned after the wipe above, so this brings the buy button into the layout
        // being checked.
        w.press("Next_Vehicle");
        check(at + "shop");
        PrefStore::writeInt("UnlockedLevel", 8);
        load(3);
        EXPECT_EQ(check(at + "level map"), 2u);
    }
}

} // namespace
