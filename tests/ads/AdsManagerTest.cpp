// The ads manager's creation, start and requests: one instance for the whole run, survival
// across scene loads, the duplicate test by tag, test mode and the reward keys' reset.
#include "ads/AdsConfig.hpp"
#include "ads/AdsFixture.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Ui.hpp"

#include <gtest/gtest.h>

using namespace platform;
using ads_testing::AdsWorld;
using game::AdsManager;

namespace {

// Two plain scenes; the first carries the manager as the splash does.
void useTwoScenes(Engine& engine, bool managerInSecond = false) {
    // Scenes are loaded by their place in this list: 0 is First and 1 is Second. With
    // managerInSecond the second scene creates a manager of its own, which meets the one kept from
    // the first.
    engine.setBuildList({
        {"First", [](Engine& e) { game::createAdsManagerObject(e); }},
        {"Second",
         [managerInSecond](Engine& e) {
             e.createObject("SecondRoot");
             if (managerInSecond) game::createAdsManagerObject(e);
         }},
    });
}

} // namespace

TEST(AdsManager, FirstManagerIsTheInstanceAndSurvivesSceneLoadsWithItsAds) {
    AdsWorld w;
    useTwoScenes(w.engine);
    w.engine.loadSceneImmediately(0);
    w.frame();
    AdsManager* first = AdsManager::instance;
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->gameObject().keptAcrossLoads());
    first->Req_BannerAD_TopCenter();
    first->Show_BannerAD_TopCenter();
    // The load takes time under the fixture's default settings, and 0.6 seconds is enough for the
    // banner to arrive.
    w.seconds(0.6);
    ASSERT_EQ(w.net().bannersOnScreen().size(), 1u);

    w.engine.loadScene(1);
    // loadScene only asks for the change, unlike loadSceneImmediately above, and the new scene is
    // in place after these frames.
    w.frames(2);
    EXPECT_EQ(w.engine.activeSceneName(), "Second");
    EXPECT_EQ(AdsManager::instance, first);
    EXPECT_EQ(w.engine.findWithTag("AdsManager"), &first->gameObject());
    EXPECT_EQ(w.net().bannersOnScreen().size(), 1u); // the banner stays on screen in the next scene
    // The flag is false although the banner is on screen, so it cannot serve to tell whether a
    // banner is showing.
    EXPECT_FALSE(first->bannerStatusTopCenter);
}

TEST(AdsManager, ASecondManagerDestroysItsOwnObjectAndChangesNothing) {
    AdsWorld w;
    useTwoScenes(w.engine, /*managerInSecond=*/true);
    w.engine.loadSceneImmediately(0);
    w.frame();
    AdsManager* first = AdsManager::instance;
    first->Req_RectangleAD_BottomRight();
    first->Show_RectangleAD_BottomRight();
    // The view is remembered to compare identity later: a second manager that made the request
    // again would leave another view here.
    auto view = first->rectBannerViewBottomRight;
    w.engine.loadScene(1);
    w.frames(2);
    EXPECT_EQ(AdsManager::instance, first);
    const auto managers = w.engine.findAllWithTag("AdsManager");
    // The second manager's object carried the same tag when it was created, so a single match
    // means that it has been destroyed.
    ASSERT_EQ(managers.size(), 1u);
    EXPECT_EQ(managers[0], &first->gameObject());
    EXPECT_EQ(first->rectBannerViewBottomRight, view);
    EXPECT_FALSE(first->rectBannerStatusBottomRight);
    // One request line in the whole log shows that the second manager asked for nothing before it
    // went.
    EXPECT_EQ(AdsWorld::count("Rect banner request pass in RequestRectBanner()"), 1u);
}

TEST(AdsManager, AnyOtherActiveObjectTaggedAdsManagerMakesTheNewManagerGo) {
    AdsWorld w;
    // The impostor has the tag but no manager component, so the duplicate test must go by the tag
    // alone. It has to exist before the manager is created.
    auto* impostor = w.make("NotAManager");
    impostor->tag = "AdsManager";
    // The manager's object is destroyed within the next frame. A Ref can still be asked whether
    // its object is there, where a plain pointer would dangle.
    Ref<GameObject> managerObject = game::createAdsManagerObject(w.engine);
    w.frame();
    // The manager that gives way must not leave itself behind as the instance.
    EXPECT_EQ(AdsManager::instance, nullptr);
    EXPECT_FALSE(managerObject.valid());
    EXPECT_EQ(w.engine.findAllWithTag("AdsManager"), std::vector<GameObject*>{impostor});
}

TEST(AdsManager, TestModePutsTheTestUnitsBackAtStart) {
    for (bool testMode : {true, false}) {
        // A fresh world for each mode, so that the manager of the first pass does not make that of
        // the second a duplicate.
        AdsWorld w;
        auto* o = w.make("AdsManager");
        o->tag = "AdsManager";
        auto* m = o->addComponent<AdsManager>();
        // The fields are set after addComponent and before the first frame, as a scene's saved
        // values would be, because start is what reads TestMode.
        m->TestMode = testMode;
        m->App_ID = "scene-app";
        m->Banner_AD_ID = "scene-banner";
        m->Interstitial_AD_ID = "scene-interstitial";
        m->Rewarded_Video_AD_ID = "scene-rewarded";
        m->Rewarded_Interstitial_AD_ID = "scene-rewarded-interstitial";
        w.frame();
        if (testMode) {
            EXPECT_EQ(m->App_ID, game::AdsConfig::AppId);
            EXPECT_EQ(m->Banner_AD_ID, "ca-app-pub-3940256099942544/6300978111");
            EXPECT_EQ(m->Interstitial_AD_ID, "ca-app-pub-3940256099942544/1033173712");
            EXPECT_EQ(m->Rewarded_Video_AD_ID, "ca-app-pub-3940256099942544/5224354917");
            EXPECT_EQ(m->Rewarded_Interstitial_AD_ID, "ca-app-pub-3940256099942544/5354046379");
        } else {
            EXPECT_EQ(m->Banner_AD_ID, "scene-banner");
            EXPECT_EQ(m->Interstitial_AD_ID, "scene-interstitial");
            // The view exists as soon as the request returns, so its unit can be read without
            // waiting for a load.
            m->Req_BannerAD_TopCenter();
            EXPECT_EQ(m->bannerViewTopCenter->adUnitId(), "scene-banner"); // used as set
        }
    }
}

TEST(AdsManager, StartResetsTheFiveRewardKeysWithoutFlushing) {
    AdsWorld w;
    // Each key gets a value other than the one start writes, so a reset that is left out shows.
    // TOTALCOINS stands for the progress that start must leave alone.
    PrefStore::writeInt("RewardedInterstitialEarn", 4);
    PrefStore::writeInt("RewardedInterstitialAdClose", 1);
    PrefStore::writeInt("RewardedVideoAdEarn", 9);
    PrefStore::writeString("RewardedStatus", "true");
    PrefStore::writeInt("ShowRewardedVideoStatusDescription", 1);
    PrefStore::writeInt("TOTALCOINS", 120);
    // Flushing first makes the store clean, so being dirty later can only come from the manager's
    // start.
    PrefStore::flush();
    ASSERT_FALSE(PrefStore::dirty());
    w.manager();
    EXPECT_TRUE(PrefStore::dirty()); // written, not flushed
    EXPECT_EQ(PrefStore::readInt("RewardedInterstitialEarn"), 0);
    EXPECT_EQ(PrefStore::readInt("RewardedInterstitialAdClose"), 0);
    EXPECT_EQ(PrefStore::readInt("RewardedVideoAdEarn"), 0);
    EXPECT_EQ(PrefStore::readString("RewardedStatus"), "false");
    EXPECT_EQ(PrefStore::readInt("ShowRewardedVideoStatusDescription"), 0);
    EXPECT_EQ(PrefStore::readInt("TOTALCOINS"), 120);
}

TEST(AdsManager, EveryRequestCarriesTheOneKeywordAndGoesOutBeforeInitialisationCompletes) {
    AdsWorld w;
    AdsManager& m = w.manager(); // started this frame: the SDK's completion is still on its way
    // The one delivery pending is the SDK's completion. It is still pending when the requests
    // below go out, so none of them can have waited for it.
    ASSERT_EQ(w.net().pendingDeliveries(), 1u);
    m.Req_BannerAD_TopCenter();
    m.Show_BannerAD_TopCenter();
    EXPECT_EQ(w.net().loadsSeen(), 1); // handed over at once
    EXPECT_EQ(w.net().lastRequest().keywords(), std::vector<std::string>{std::string(game::AdsConfig::AdKeyword)});
    m.RequestInterstitial();
    m.RequestRewardBasedVideo();
    m.RequestRewardedInterstitialAd();
    // The banner's load and the three requests after it make four, each counted at once with no
    // frame in between.
    EXPECT_EQ(w.net().loadsSeen(), 4);
    EXPECT_EQ(w.net().lastRequest().keywords(), std::vector<std::string>{std::string(game::AdsConfig::AdKeyword)});
}

// Scenes bind buttons to these operations by string, so the compiler does not notice when a
// renamed method breaks a binding. This list does.
TEST(AdsManager, SceneControlsReachEveryOperationByName) {
    AdsWorld w;
    AdsManager& m = w.manager();
    for (const char* op : {"Req_Smart_BannerAd", "Show_Smart_BannerAd", "Destroy_Smart_BannerAd", "Req_BannerAD_TopCenter",
                           "Show_BannerAD_TopCenter", "Destroy_BannerAD_TopCenter", "Req_BannerAD_BottomCenter",
                           "Show_BannerAD_BottomCenter", "Destroy_BannerAD_BottomCenter", "Req_BannerAD_TopRight",
                           "Show_BannerAD_TopRight", "Destroy_BannerAD_TopRight", "Req_BannerAD_TopLeft",
                           "Show_BannerAD_TopLeft", "Destroy_BannerAD_TopLeft", "Req_BannerAD_BottomRight",
                           "Show_BannerAD_BottomRight", "Destroy_BannerAD_BottomRight", "Req_BannerAD_BottomLeft",
                           "Show_BannerAD_BottomLeft", "Destroy_BannerAD_BottomLeft", "Req_RectangleAD_BottomRight",
                           "Show_RectangleAD_BottomRight", "Destroy_RectangleAD_BottomRight", "Req_RectangleAD_BottomLeft",
                           "Show_RectangleAD_BottomLeft", "Destroy_RectangleAD_BottomLeft", "RequestInterstitial",
                           "ShowInterstitialAD", "DestroyInterstitialAd", "RequestRewardBasedVideo", "ShowVideoRewardAD",
                           "RequestRewardedInterstitialAd", "ShowRewardedInterstitialAd"})
        EXPECT_TRUE(m.hasMethod(op)) << op;
    // A button of the scene bound to one of them, pressed through the touch path.
    auto* canvas = w.make("Canvas");
    canvas->addComponent<Canvas>();
    canvas->addComponent<RectTransform>()->fill();
    auto* button = w.make("ShowRewarded", canvas);
    button->addComponent<RectTransform>()->at({0, 0}, {200, 100});
    button->addComponent<Image>();
    // The object is named ShowRewarded but bound to the request. The press below finds the button
    // by the bound method's name, not by the object's.
    button->addComponent<Button>()->bind(&m, "RequestRewardBasedVideo");
    w.frame();
    ASSERT_TRUE(w.press("RequestRewardBasedVideo"));
    EXPECT_TRUE(AdsWorld::info("Loading the rewarded ad."));
}
