/*
 * Checks the consent gate that holds back the splash until the privacy policy is accepted. The
 * gate reads isPrivacyAccepted in its first frame: 1 lets the splash run at once, any other tested
 * value leaves the panel up, and an absent key is stored as 0. Tests seed the store, call build(),
 * and judge the gate by the panel, the splash's enabled flag and whether the store was flushed.
 */
#include "menus/MenuConfig.hpp"
#include "ads/AdsManager.hpp"
#include "menus/PrivacyPolicyForum.hpp"
#include "scenes/Scenes.hpp"
#include "support/TestWorld.hpp"

#include "platform/PrefStore.hpp"
#include "platform/Services.hpp"

#include <gtest/gtest.h>

using namespace platform;
using namespace game;

namespace {

// The consent gate as the splash sets it up: the splash component disabled, the panel shown.
struct ConsentGate : ::testing::Test {
    testing_support::TestWorld w;
    GameObject* panel = nullptr;
    GameObject* logo = nullptr;
    LoadingSceneManager* splash = nullptr;
    PrivacyPolicyForum* forum = nullptr;

    void SetUp() override { createAdsManagerObject(w.engine); }

    void build() {
        panel = w.make("PrivacyForum");
        logo = w.make("LogoAnimation");
        logo->setActive(false);
        auto* host = w.make("SplashManager");
        splash = host->addComponent<LoadingSceneManager>();
        // Disabled before the first frame, so that its start code can't run until the gate enables
        // it.
        splash->setEnabled(false);
        splash->LogoAnimation = logo;
        forum = w.make("Consent")->addComponent<PrivacyPolicyForum>();
        forum->loadingSceneManagerScript = splash;
        forum->privacyForum = panel;
        w.frame();
    }
};

TEST_F(ConsentGate, FirstStartStoresZeroFlushesAndWaits) {
    PrefStore::writeInt("other", 3); // makes the store dirty: only a flush cleans it
    build();
    EXPECT_TRUE(PrefStore::contains("isPrivacyAccepted"));
    EXPECT_EQ(PrefStore::readInt("isPrivacyAccepted"), 0);
    EXPECT_FALSE(PrefStore::dirty());
    w.seconds(10);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(splash->enabled());
    EXPECT_FALSE(logo->activeSelf());
    // The splash start writes this key when it is absent, so a missing key shows that it hasn't
    // run, even after ten seconds.
    EXPECT_FALSE(PrefStore::contains("sound")) << "the splash must not have started";
    EXPECT_EQ(AdsManager::instance->bannerViewTopCenter, nullptr) << "no ad request before consent";
    EXPECT_EQ(AdsManager::instance->interstitialAd, nullptr);
}

TEST_F(ConsentGate, StoredAcceptancePassesOnTheFirstFrame) {
    PrefStore::writeInt("isPrivacyAccepted", 1);
    PrefStore::writeInt("sound", 1); // so that the splash start writes nothing after the flush
    build();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(splash->enabled());
    EXPECT_TRUE(logo->activeSelf()) << "the logo starts without any tap";
    EXPECT_EQ(PrefStore::readInt("isPrivacyAccepted"), 1);
    EXPECT_FALSE(PrefStore::dirty());
}

TEST_F(ConsentGate, AnyOtherStoredValueWaitsWithoutRewriteOrFlush) {
    for (int stored : {0, 2, -1}) {
        SCOPED_TRACE(stored);
        // Clearing and then writing leaves the store dirty, so the check below would notice a
        // flush during build().
        PrefStore::deleteAll();
        PrefStore::writeInt("isPrivacyAccepted", stored);
        build();
        EXPECT_EQ(PrefStore::readInt("isPrivacyAccepted"), stored);
        EXPECT_TRUE(PrefStore::dirty()) << "no flush for a value other than 1";
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_FALSE(splash->enabled());
    }
}

TEST_F(ConsentGate, PolicyLinkOpensTheDocumentAndChangesNothing) {
    build();
    const auto before = PrefStore::values();
    const std::size_t opened = UrlOpener::opened().size();
    forum->OnPrivacyPolicyLinkClick();
    ASSERT_EQ(UrlOpener::opened().size(), opened + 1);
    EXPECT_EQ(UrlOpener::opened().back(), MenuConfig::PrivacyPolicyUrl);
    EXPECT_EQ(PrefStore::values(), before);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(splash->enabled());
}

TEST_F(ConsentGate, AcceptingStoresOneFlushesAndStartsTheSplash) {
    build();
    // Dirties the store again after the flush made in build(), so that a clean store can be
    // credited to the accept handler.
    PrefStore::writeInt("other", 1);
    forum->OnPrivacyPolicyAceepted();
    EXPECT_EQ(PrefStore::readInt("isPrivacyAccepted"), 1);
    // Has to be read before the next frame, in which the splash start writes the sound key.
    EXPECT_FALSE(PrefStore::dirty());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(splash->enabled());
    // The handler enables the splash at once, but its start needs a frame to show the logo and
    // store the default sound setting of 1.
    w.frame();
    EXPECT_TRUE(logo->activeSelf());
    EXPECT_EQ(PrefStore::readInt("sound"), 1);
}

} // namespace
