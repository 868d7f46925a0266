/*
 * Checks the main menu component on bare objects in an engine whose scenes hold one object apiece.
 * A test seeds the state that the component reads at its start, calls build() to wire the fields
 * and run one frame, then calls button handlers directly or injects the Escape key. Results are
 * read back from the objects' active flags, the preference store, the audio listener, the opened
 * URLs, the clipboard and the ads manager. Seeding has to come before build(), because the sound
 * setting and the time scale are handled during that first frame.
 */
#include "menus/MainMenuCanvasScript.hpp"
#include "menus/MenuConfig.hpp"
#include "MenuTestHelpers.hpp"
#include "scenes/Scenes.hpp"

#include "platform/Audio.hpp"
#include "platform/Install.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Services.hpp"

#include <gtest/gtest.h>

#include <optional>

using namespace platform;
using namespace game;

namespace {

// The pointers are plain observers of objects living in the world w. A further build() in the same
// test replaces them all, so don't hold on to one from an earlier round.
struct MainMenu : ::testing::Test {
    testing_support::TestWorld w;
    GameObject *panel = nullptr, *loading = nullptr, *exitBox = nullptr, *store = nullptr;
    GameObject *on = nullptr, *off = nullptr;
    MainMenuCanvasScript* menu = nullptr;

    void SetUp() override {
        // The scene list must be in place before a test loads by index or follows Play to its
        // destination.
        w.engine.setBuildList(menu_tests::emptyScenes());
        createAdsManagerObject(w.engine);
    }

    void build() {
        panel = w.make("MainMenuPanel");
        loading = w.make("LoadingScreen");
        exitBox = w.make("Exit_box");
        store = w.make("Store_Panel");
        // The store panel is closed here because the menu start leaves it as it finds it. The
        // loading screen and exit box stay active on purpose, so that the start has something to
        // hide.
        store->setActive(false);
        on = w.make("soundOn");
        off = w.make("soundOff");
        menu = w.make("Menu")->addComponent<MainMenuCanvasScript>();
        // The fields can be set after addComponent because the start code that uses them runs in
        // the first frame, at the end of build().
        menu->MainMenuPanel = panel;
        menu->LoadingScreen = loading;
        menu->Exit_box = exitBox;
        menu->Store_Panel = store;
        menu->soundOn = on;
        menu->soundOff = off;
        w.frame();
    }

    void backKey() {
        // Press and release go into separate frames, since the menu acts on the release. One call
        // therefore toggles the exit box exactly once.
        w.engine.input().injectKey(Key::Escape, true);
        w.frame();
        w.engine.input().injectKey(Key::Escape, false);
        w.frame();
    }
};

TEST_F(MainMenu, StartShowsThePanelRaisesTimeAndLogs) {
    // A stopped clock stands for what a paused game leaves behind; the menu start has to bring it
    // back to 1.
    w.engine.timeScale = 0.0f;
    build();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(exitBox->activeSelf());
    EXPECT_FALSE(store->activeSelf()) << "the store panel stays as the scene shows it";
    EXPECT_EQ(w.engine.timeScale, 1.0f);
    EXPECT_TRUE(w.logged("Requesting RectBanner and showing Banner at MainMenu"));
}

TEST_F(MainMenu, SoundSettingAtStartAndFirstToggle) {
    struct Case {
        std::optional<int> stored;
        bool pausedBefore;
        bool pausedAtStart;    // after the menu start
        int iconsAtStart;      // 1: soundOn shown, 0: soundOff shown, -1: icons untouched
    };
    // A stored 0 pauses the listener and 1 resumes it. A 5 is neither, so the pause state and both
    // icons stay as they were; it is tried with both pause states to show that nothing is forced.
    const Case cases[] = {
        {0, false, true, 0},
        {std::nullopt, false, true, 0}, // absent reads as 0
        {1, true, false, 1},
        {5, true, true, -1},
        {5, false, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.stored ? std::to_string(*c.stored) : "absent") << " paused " << c.pausedBefore);
        PrefStore::deleteAll();
        if (c.stored) PrefStore::writeInt("sound", *c.stored);
        Audio::setListenerPaused(c.pausedBefore);
        build();
        EXPECT_EQ(Audio::listenerPaused(), c.pausedAtStart);
        if (c.iconsAtStart < 0) {
            EXPECT_TRUE(on->activeSelf());
            EXPECT_TRUE(off->activeSelf());
        } else {
            EXPECT_EQ(on->activeSelf(), c.iconsAtStart == 1);
            EXPECT_EQ(off->activeSelf(), c.iconsAtStart == 0);
        }

        // This write makes the store dirty just before the press, so a clean store afterwards
        // proves that Sound() itself flushed.
        PrefStore::writeInt("marker", 1);
        menu->Sound();
        // Comparing an empty optional with 1 gives false, so an absent setting counts as "turn
        // on", just like a stored 0 or 5.
        const bool nowOn = c.stored == 1 ? false : true; // 1 becomes 0, anything else becomes 1
        EXPECT_EQ(PrefStore::readInt("sound"), nowOn ? 1 : 0);
        EXPECT_EQ(Audio::listenerPaused(), !nowOn);
        EXPECT_EQ(on->activeSelf(), nowOn);
        EXPECT_EQ(off->activeSelf(), !nowOn);
        EXPECT_FALSE(PrefStore::dirty()) << "every press flushes";
        // Moves to another scene so that the next round's build() doesn't share the world with
        // this round's menu.
        w.engine.loadSceneImmediately(1);
    }
}

TEST_F(MainMenu, BackKeyOpensAndClosesTheExitBoxOverAnOpenStorePanel) {
    build();
    menu->StoreBtn();
    EXPECT_TRUE(store->activeSelf());
    EXPECT_FALSE(panel->activeSelf());

    // The key looks at the exit box, not at the store: opening the box leaves the store showing,
    // and closing it brings the panel back beside the open store.
    backKey();
    EXPECT_TRUE(exitBox->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(store->activeSelf());

    backKey();
    EXPECT_FALSE(exitBox->activeSelf());
    EXPECT_TRUE(panel->activeSelf()) << "closing shows the menu panel even with the store open";
    EXPECT_TRUE(store->activeSelf());
    EXPECT_FALSE(w.engine.quitRequested);
}

TEST_F(MainMenu, BackKeyReleasesInTwoFramesOpenThenClose) {
    build();
    auto& in = w.engine.input();
    in.injectKey(Key::Escape, true);
    w.frame();
    in.injectKey(Key::Escape, false);
    w.frame();
    EXPECT_TRUE(exitBox->activeSelf());
    in.injectKey(Key::Escape, true);
    w.frame();
    EXPECT_TRUE(exitBox->activeSelf()) << "only the release counts";
    in.injectKey(Key::Escape, false);
    w.frame();
    EXPECT_FALSE(exitBox->activeSelf());
    EXPECT_FALSE(w.engine.quitRequested);
}

TEST_F(MainMenu, ExitBoxButtons) {
    build();
    menu->QuitBtn();
    EXPECT_TRUE(exitBox->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    menu->ExitNo();
    EXPECT_FALSE(exitBox->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(w.engine.quitRequested);
    // QuitBtn merely opens the box again; the quit request comes from ExitYes.
    menu->QuitBtn();
    menu->ExitYes();
    EXPECT_TRUE(w.engine.quitRequested);
}

TEST_F(MainMenu, StorePanelOpensAndCloses) {
    build();
    menu->StoreBtn();
    EXPECT_TRUE(store->activeSelf());
    EXPECT_FALSE(panel->activeSelf());
    menu->GoBackToMenu();
    EXPECT_FALSE(store->activeSelf());
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(MainMenu, LinksOpenTheirPagesAndPromotionsOpenNothing) {
    build();
    // Opened pages are counted from this size, so entries already in the list don't matter.
    const std::size_t before = UrlOpener::opened().size();
    menu->Rate();
    menu->More();
    menu->OnPrivacyPolicyLinkClick();
    const auto& opened = UrlOpener::opened();
    // Fatal on a mismatch, because the next lines index up to before + 2.
    ASSERT_EQ(opened.size(), before + 3);
    EXPECT_EQ(opened[before], MenuConfig::StoreListingUrl);
    EXPECT_EQ(opened[before + 1], MenuConfig::DeveloperPageUrl);
    EXPECT_EQ(opened[before + 2], MenuConfig::PrivacyPolicyUrl);

    const auto prefs = PrefStore::values();
    menu->Advertisement1();
    menu->Advertisement2();
    menu->InstallBtn();
    EXPECT_EQ(UrlOpener::opened().size(), before + 3);
    EXPECT_EQ(PrefStore::values(), prefs);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(exitBox->activeSelf());
}

TEST_F(MainMenu, SettingsPointAtTheStore) {
    const std::string store = MenuConfig::StoreListingUrl, dev = MenuConfig::DeveloperPageUrl;
    EXPECT_NE(store.find("/store/apps/details?id=" + std::string(MenuConfig::PackageId)), std::string::npos);
    EXPECT_NE(dev.find("/store/apps/dev?id=" + std::string(MenuConfig::DeveloperId)), std::string::npos);
    for (const std::string& url : {store, dev, std::string(MenuConfig::PrivacyPolicyUrl)}) {
        // rfind with position 0 can match at the very start and nowhere else, so a result of 0
        // means the address begins with the scheme.
        EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
        EXPECT_TRUE(UrlOpener::allowed(url)) << url;
    }
}

TEST_F(MainMenu, PlayShowsTheLoadingScreenAndLoadsTheShop) {
    build();
    menu->Play();
    EXPECT_TRUE(loading->activeSelf());
    // A few frames are allowed for the load to finish; the test doesn't pin the exact frame.
    w.frames(3);
    EXPECT_EQ(w.engine.activeSceneName(), "VehicleSelectScene");
}

TEST_F(MainMenu, ShareHandsTitleAndStoreLinkToThePlugIn) {
    registerAndroidStandIns();
    build();
    menu->Share();
    EXPECT_EQ(Clipboard::text(), std::string(MenuConfig::ShareTitle) + "\n" + MenuConfig::StoreListingUrl);
}

TEST_F(MainMenu, AdsShowTheTopBannerAndSwapTheRectangleWithTheExitBox) {
    menu_tests::installTestAds(w.engine);
    w.frame();
    auto& m = menu_tests::ads();
    m.Req_BannerAD_TopCenter(); // as the splash leaves it
    build();
    EXPECT_FALSE(m.bannerStatusTopCenter) << "the top banner is loaded at the menu start";
    ASSERT_NE(m.rectBannerViewBottomRight, nullptr);
    EXPECT_TRUE(m.rectBannerStatusBottomRight) << "the rectangle is requested hidden";
    // Remembered to tell the views apart: opening the box must show this very view, while closing
    // must replace it.
    const auto hidden = m.rectBannerViewBottomRight;

    backKey();
    EXPECT_FALSE(m.rectBannerStatusBottomRight) << "opening the exit box shows the rectangle";
    EXPECT_EQ(m.rectBannerViewBottomRight, hidden);
    backKey();
    EXPECT_TRUE(m.rectBannerStatusBottomRight) << "closing asks for a fresh hidden one";
    EXPECT_NE(m.rectBannerViewBottomRight, hidden);
    // The buttons must swap the rectangle just as the Escape key does.
    menu->QuitBtn();
    EXPECT_FALSE(m.rectBannerStatusBottomRight);
    menu->ExitNo();
    EXPECT_TRUE(m.rectBannerStatusBottomRight);
}

} // namespace
