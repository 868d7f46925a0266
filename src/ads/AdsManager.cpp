/*
 * Runs nine banner placements and three full-screen formats from one surviving component, whose
 * operations scene controls call by name. A banner takes two steps: a request makes an unloaded
 * view, and a show loads it once, after which its flag blocks further loads until the view is
 * destroyed or replaced. A full-screen ad is loaded by its request, reaches its member later
 * through the load callback, and can be shown only from then on. The two rewarded formats request
 * their successor from their own events, while the interstitial waits for the next request. Awake
 * must have claimed the instance before start does anything.
 */
#include "ads/AdsManager.hpp"

#include "ads/AdEventLog.hpp"
#include "ads/AdsConfig.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"

namespace game {
using namespace platform;
using AdEventLog::guarded;
using AdEventLog::hold;

AdsManager* AdsManager::instance = nullptr;

namespace {
// Every public operation, by the name a scene control binds to.
const std::pair<const char*, void (AdsManager::*)()> operations[] = {
    {"Req_Smart_BannerAd", &AdsManager::Req_Smart_BannerAd},
    {"Show_Smart_BannerAd", &AdsManager::Show_Smart_BannerAd},
    {"Destroy_Smart_BannerAd", &AdsManager::Destroy_Smart_BannerAd},
    {"Req_BannerAD_TopCenter", &AdsManager::Req_BannerAD_TopCenter},
    {"Show_BannerAD_TopCenter", &AdsManager::Show_BannerAD_TopCenter},
    {"Destroy_BannerAD_TopCenter", &AdsManager::Destroy_BannerAD_TopCenter},
    {"Req_BannerAD_BottomCenter", &AdsManager::Req_BannerAD_BottomCenter},
    {"Show_BannerAD_BottomCenter", &AdsManager::Show_BannerAD_BottomCenter},
    {"Destroy_BannerAD_BottomCenter", &AdsManager::Destroy_BannerAD_BottomCenter},
    {"Req_BannerAD_TopRight", &AdsManager::Req_BannerAD_TopRight},
    {"Show_BannerAD_TopRight", &AdsManager::Show_BannerAD_TopRight},
    {"Destroy_BannerAD_TopRight", &AdsManager::Destroy_BannerAD_TopRight},
    {"Req_BannerAD_TopLeft", &AdsManager::Req_BannerAD_TopLeft},
    {"Show_BannerAD_TopLeft", &AdsManager::Show_BannerAD_TopLeft},
    {"Destroy_BannerAD_TopLeft", &AdsManager::Destroy_BannerAD_TopLeft},
    {"Req_BannerAD_BottomRight", &AdsManager::Req_BannerAD_BottomRight},
    {"Show_BannerAD_BottomRight", &AdsManager::Show_BannerAD_BottomRight},
    {"Destroy_BannerAD_BottomRight", &AdsManager::Destroy_BannerAD_BottomRight},
    {"Req_BannerAD_BottomLeft", &AdsManager::Req_BannerAD_BottomLeft},
    {"Show_BannerAD_BottomLeft", &AdsManager::Show_BannerAD_BottomLeft},
    {"Destroy_BannerAD_BottomLeft", &AdsManager::Destroy_BannerAD_BottomLeft},
    {"Req_RectangleAD_BottomRight", &AdsManager::Req_RectangleAD_BottomRight},
    {"Show_RectangleAD_BottomRight", &AdsManager::Show_RectangleAD_BottomRight},
    {"Destroy_RectangleAD_BottomRight", &AdsManager::Destroy_RectangleAD_BottomRight},
    {"Req_RectangleAD_BottomLeft", &AdsManager::Req_RectangleAD_BottomLeft},
    {"Show_RectangleAD_BottomLeft", &AdsManager::Show_RectangleAD_BottomLeft},
    {"Destroy_RectangleAD_BottomLeft", &AdsManager::Destroy_RectangleAD_BottomLeft},
    {"RequestInterstitial", &AdsManager::RequestInterstitial},
    {"ShowInterstitialAD", &AdsManager::ShowInterstitialAD},
    {"DestroyInterstitialAd", &AdsManager::DestroyInterstitialAd},
    {"RequestRewardBasedVideo", &AdsManager::RequestRewardBasedVideo},
    {"ShowVideoRewardAD", &AdsManager::ShowVideoRewardAD},
    {"RequestRewardedInterstitialAd", &AdsManager::RequestRewardedInterstitialAd},
    {"ShowRewardedInterstitialAd", &AdsManager::ShowRewardedInterstitialAd},
};
} // namespace

// Clears only the pointer. Awake counts tagged objects and does not look at this pointer, so an
// active manager left over from before still makes a new one go.
void AdsManager::resetStatics() { instance = nullptr; }

AdsManager::AdsManager()
    : App_ID(AdsConfig::AppId), Banner_AD_ID(AdsConfig::TestBannerUnit),
      Interstitial_AD_ID(AdsConfig::TestInterstitialUnit), Rewarded_Video_AD_ID(AdsConfig::TestRewardedUnit),
      Rewarded_Interstitial_AD_ID(AdsConfig::TestRewardedInterstitialUnit) {
    // Binds each table name to this object. The init-capture copies the member pointer out of the
    // structured binding, which C++17 does not let a lambda capture by its plain name. An
    // operation added to the class needs a row in the table to be registered here.
    for (auto [name, op] : operations) registerMethod(name, [this, op = op] { (this->*op)(); });
}

// ---- creation and start ----

void AdsManager::awake() {
    rectBannerStatusBottomRight = rectBannerStatusBottomLeft = true;
    bannerStatusTopCenter = bannerStatusBottomCenter = bannerStatusTopRight = bannerStatusTopLeft = true;
    bannerStatusBottomRight = bannerStatusBottomLeft = bannerStatusSmart = true;
    // Counted by tag, not by component: any other active object tagged so makes this one go.
    if (GameObject::findAllWithTag("AdsManager").size() >= 2) {
        // The first manager counts 1 and stays; one brought by a later scene counts 2 and goes.
        // Returning here keeps instance on the survivor and the extra object out of
        // dontDestroyOnLoad.
        platform::destroy(&gameObject());
        return;
    }
    instance = this;
    platform::dontDestroyOnLoad(&gameObject());
}

void AdsManager::start() {
    // A duplicate that awake turned away stops here, so it neither starts the SDK again nor resets
    // the stored values below.
    if (instance != this) return;
    AdSdk::initialize([](const InitializationStatus&) {});
    // Requests read the unit members at the moment they run, so one made before this point would
    // still use the scene's units.
    if (TestMode) {
        App_ID = AdsConfig::AppId;
        Banner_AD_ID = AdsConfig::TestBannerUnit;
        Interstitial_AD_ID = AdsConfig::TestInterstitialUnit;
        Rewarded_Video_AD_ID = AdsConfig::TestRewardedUnit;
        Rewarded_Interstitial_AD_ID = AdsConfig::TestRewardedInterstitialUnit;
    }
    // These five values start over with each manager that becomes the instance, so nothing stored
    // by an earlier run carries on. RewardedStatus is stored as text, the others as integers.
    PrefStore::writeInt("RewardedInterstitialEarn", 0);
    PrefStore::writeInt("RewardedInterstitialAdClose", 0);
    PrefStore::writeInt("RewardedVideoAdEarn", 0);
    PrefStore::writeString("RewardedStatus", "false");
    PrefStore::writeInt("ShowRewardedVideoStatusDescription", 0);
}

AdRequest AdsManager::CreateAdRequest() const {
    return AdRequest::Builder().addKeyword(std::string(AdsConfig::AdKeyword)).build();
}

// ---- banner placements ----

std::vector<ScreenBox> AdsManager::bannerBoxesOnScreen() const {
    std::vector<ScreenBox> out;
    // Walks pointers to the members, so no shared pointer is copied. The null test passes over an
    // empty placement before showingAd is asked. Boxes come in this order, not by screen position,
    // and a new placement must be listed here for layouts to keep clear of it.
    for (const auto* view : {&bannerViewTopRight, &bannerViewTopLeft, &bannerViewBottomRight, &bannerViewBottomLeft,
                             &bannerViewBottomCenter, &bannerViewTopCenter, &rectBannerViewBottomRight,
                             &rectBannerViewBottomLeft, &bannerViewSmart})
        if (*view && (*view)->showingAd()) out.push_back((*view)->screenBox());
    return out;
}

// Puts a fresh, unloaded view in place of the old one. After request, show, request, the show has
// made the flag false, the destroy inside the second request makes it true again, and the next
// show can load the new view.
void AdsManager::requestBanner(std::shared_ptr<BannerView>& view, bool& status, const AdSize& size,
                               AdPosition position, const char* logLine) {
    if (view) destroyBanner(view, status);
    if (!status) return;
    if (logLine) Debug::log(logLine);
    view = BannerView::create(Banner_AD_ID, size, position);
    // Listeners are attached while the view is still unloaded, so they are in place for its first
    // load.
    ListenToAdEvents(view);
}

void AdsManager::showBanner(std::shared_ptr<BannerView>& view, bool& status) {
    // Without a view (its request never ran) there is nothing to load; the flag stays as it
    // is so that the placement's next request still works.
    if (!status || !view) return;
    // Cleared with the load, so a second show of the same view finds false and returns: one view
    // is loaded at most once through here.
    status = false;
    view->loadAd(CreateAdRequest());
}

// Frees the placement for its next show. The flag turns true only when there was a view, so a
// second destroy in a row changes nothing.
void AdsManager::destroyBanner(std::shared_ptr<BannerView>& view, bool& status) {
    if (!view) return;
    view->destroy();
    view.reset();
    status = true;
}

void AdsManager::ListenToAdEvents(const std::shared_ptr<BannerView>& view) { AdEventLog::listenToBannerEvents(view); }

namespace {
// Five of the six standard placements log the first line and both rectangles the second, so the
// log does not tell which placement asked.
constexpr const char* bannerLine = "banner request pass in RequestBanner()";
constexpr const char* rectLine = "Rect banner request pass in RequestRectBanner()";
} // namespace

// Keeps requestBanner's order, but works out the size from the full width and current orientation
// and listens only for a failed load. The position is read here, so a change to
// smartBannerPosition moves the banner at the next request, not at once.
void AdsManager::Req_Smart_BannerAd() {
    if (bannerViewSmart) Destroy_Smart_BannerAd();
    if (!bannerStatusSmart) return;
    Debug::log("banner request pass in SmartBanner()");
    const AdSize size = AdSize::currentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth);
    bannerViewSmart = BannerView::create(Banner_AD_ID, size, smartBannerPosition ? AdPosition::Top : AdPosition::Bottom);
    bannerViewSmart->onBannerAdLoadFailed = guarded(this, [this](const LoadAdError& e) { OnBannerAdLoadFailed(e); });
}

void AdsManager::Show_Smart_BannerAd() {
    if (!bannerStatusSmart || !bannerViewSmart) return;
    Debug::log("show  banner ad request");
    // Must come before loadAd: a failure reported from within that call would replace the view and
    // set the flag to true, and clearing it afterwards would block the new view's first show.
    bannerStatusSmart = false;
    bannerViewSmart->loadAd(CreateAdRequest());
}

void AdsManager::Destroy_Smart_BannerAd() { destroyBanner(bannerViewSmart, bannerStatusSmart); }

// Replaces the failed view without loading the new one, so a failure cannot start a loop of loads.
// Destroying the failed view makes the flag true, and the banner stays empty until
// Show_Smart_BannerAd is called again.
void AdsManager::OnBannerAdLoadFailed(const LoadAdError& error) {
    const std::string errorText = error.toString(); // the failed view goes first
    Req_Smart_BannerAd();
    Debug::logError("Banner view failed to load an ad with error : " + errorText);
}

// From here on each placement hands its own view and flag to the shared steps. The two must belong
// together: with another placement's flag, a show would block the wrong banner.
void AdsManager::Req_BannerAD_TopCenter() {
    requestBanner(bannerViewTopCenter, bannerStatusTopCenter, AdSize::banner(), AdPosition::Top, bannerLine);
}
void AdsManager::Show_BannerAD_TopCenter() { showBanner(bannerViewTopCenter, bannerStatusTopCenter); }
void AdsManager::Destroy_BannerAD_TopCenter() { destroyBanner(bannerViewTopCenter, bannerStatusTopCenter); }

void AdsManager::Req_BannerAD_BottomCenter() {
    requestBanner(bannerViewBottomCenter, bannerStatusBottomCenter, AdSize::banner(), AdPosition::Bottom, bannerLine);
}
void AdsManager::Show_BannerAD_BottomCenter() { showBanner(bannerViewBottomCenter, bannerStatusBottomCenter); }
void AdsManager::Destroy_BannerAD_BottomCenter() { destroyBanner(bannerViewBottomCenter, bannerStatusBottomCenter); }

// The null log line keeps this placement's request out of the log.
void AdsManager::Req_BannerAD_TopRight() {
    requestBanner(bannerViewTopRight, bannerStatusTopRight, AdSize::banner(), AdPosition::TopRight, nullptr);
}
void AdsManager::Show_BannerAD_TopRight() { showBanner(bannerViewTopRight, bannerStatusTopRight); }
void AdsManager::Destroy_BannerAD_TopRight() { destroyBanner(bannerViewTopRight, bannerStatusTopRight); }

void AdsManager::Req_BannerAD_TopLeft() {
    requestBanner(bannerViewTopLeft, bannerStatusTopLeft, AdSize::banner(), AdPosition::TopLeft, bannerLine);
}
void AdsManager::Show_BannerAD_TopLeft() { showBanner(bannerViewTopLeft, bannerStatusTopLeft); }
void AdsManager::Destroy_BannerAD_TopLeft() { destroyBanner(bannerViewTopLeft, bannerStatusTopLeft); }

void AdsManager::Req_BannerAD_BottomRight() {
    requestBanner(bannerViewBottomRight, bannerStatusBottomRight, AdSize::banner(), AdPosition::BottomRight, bannerLine);
}
void AdsManager::Show_BannerAD_BottomRight() { showBanner(bannerViewBottomRight, bannerStatusBottomRight); }
void AdsManager::Destroy_BannerAD_BottomRight() { destroyBanner(bannerViewBottomRight, bannerStatusBottomRight); }

void AdsManager::Req_BannerAD_BottomLeft() {
    requestBanner(bannerViewBottomLeft, bannerStatusBottomLeft, AdSize::banner(), AdPosition::BottomLeft, bannerLine);
}
void AdsManager::Show_BannerAD_BottomLeft() { showBanner(bannerViewBottomLeft, bannerStatusBottomLeft); }
void AdsManager::Destroy_BannerAD_BottomLeft() { destroyBanner(bannerViewBottomLeft, bannerStatusBottomLeft); }

// Shares its corner with the standard BottomRight banner but has its own view and flag, so neither
// request removes the other's view and both can be held at once.
void AdsManager::Req_RectangleAD_BottomRight() {
    requestBanner(rectBannerViewBottomRight, rectBannerStatusBottomRight, AdSize::mediumRectangle(),
                  AdPosition::BottomRight, rectLine);
}
void AdsManager::Show_RectangleAD_BottomRight() {
    // Logged before showBanner, which may clear the flag: the first show after a request prints
    // True, a repeated one False.
    Debug::log(rectBannerStatusBottomRight ? "True" : "False");
    showBanner(rectBannerViewBottomRight, rectBannerStatusBottomRight);
}
void AdsManager::Destroy_RectangleAD_BottomRight() {
    destroyBanner(rectBannerViewBottomRight, rectBannerStatusBottomRight);
}

void AdsManager::Req_RectangleAD_BottomLeft() {
    requestBanner(rectBannerViewBottomLeft, rectBannerStatusBottomLeft, AdSize::mediumRectangle(),
                  AdPosition::BottomLeft, rectLine);
}
void AdsManager::Show_RectangleAD_BottomLeft() { showBanner(rectBannerViewBottomLeft, rectBannerStatusBottomLeft); }
void AdsManager::Destroy_RectangleAD_BottomLeft() { destroyBanner(rectBannerViewBottomLeft, rectBannerStatusBottomLeft); }

// ---- full-screen formats ----

void AdsManager::RequestInterstitial() {
    // The old ad goes before the new load begins, so until the load callback stores an ad
    // ShowInterstitialAD reports that none is ready.
    if (interstitialAd) {
        Debug::log("Destroying old interstitial ad");
        DestroyInterstitialAd();
    }
    InterstitialAd::load(Interstitial_AD_ID, CreateAdRequest(),
                         guarded(this, AdEventLog::loadCallback<InterstitialAd>(
                                           "Interstitial ad loaded with response : ",
                                           "interstitial ad failed to load an ad with error : ",
                                           [this](std::shared_ptr<InterstitialAd> ad) {
                                               // Event handlers belong to the ad object, not to the
                                               // member, so each newly loaded ad needs them
                                               // attached again.
                                               hold(interstitialAd, ad);
                                               RegisterEventHandlers(*ad);
                                           })));
}

void AdsManager::ShowInterstitialAD() {
    if (!interstitialAd || !interstitialAd->canShowAd()) {
        Debug::log("Interstitial ad is not ready yet.");
        return;
    }
    Debug::log("Showing interstitial ad.");
    interstitialAd->show();
}

void AdsManager::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    interstitialAd->destroy();
    interstitialAd.reset();
}

// The two null callbacks mean that a close or a failure to open starts no new load. The used ad
// stays held until the next request or destroy.
void AdsManager::RegisterEventHandlers(InterstitialAd& ad) {
    AdEventLog::attachFullScreenEvents(ad, "Interstitial ad", nullptr, nullptr);
}

// Also runs from the ad's own events; the held ad is then the one just used, and it is released
// before its successor is asked for.
void AdsManager::RequestRewardBasedVideo() {
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    Debug::log("Loading the rewarded ad.");
    RewardedAd::load(Rewarded_Video_AD_ID, CreateAdRequest(),
                     guarded(this, AdEventLog::loadCallback<RewardedAd>("Rewarded ad loaded with response : ",
                                                                        "Rewarded ad failed to load an ad with error : ",
                                                                        [this](std::shared_ptr<RewardedAd> ad) {
                                                                            hold(rewardedAd, ad);
                                                                            RegisterEventHandlers(*ad);
                                                                        })));
}

void AdsManager::ShowVideoRewardAD() {
    if (!rewardedAd || !rewardedAd->canShowAd()) {
        Debug::log("Rewarded ad is not ready yet.");
        return;
    }
    // The handler captures nothing and only logs the amount, so a reward leaves the values that
    // start stored as they are.
    rewardedAd->show([](const Reward& r) { Debug::log("Rewarded ad granted a reward: " + AdEventLog::amount(r.amount)); });
}

// One callback serves both a close and a failure to open, so either loads the next ad.
void AdsManager::RegisterEventHandlers(RewardedAd& ad) {
    auto again = guarded(this, [this] { RequestRewardBasedVideo(); });
    AdEventLog::attachFullScreenEvents(ad, "Rewarded ad", again, again);
}

void AdsManager::RequestRewardedInterstitialAd() {
    if (rewardedInterstitialAd) {
        rewardedInterstitialAd->destroy();
        rewardedInterstitialAd.reset();
    }
    Debug::log("Loading the rewarded interstitial ad.");
    RewardedInterstitialAd::load(Rewarded_Interstitial_AD_ID, CreateAdRequest(),
                                 guarded(this, AdEventLog::loadCallback<RewardedInterstitialAd>(
                                                   "Rewarded interstitial ad loaded with response : ",
                                                   "rewarded interstitial ad failed to load an ad with error : ",
                                                   [this](std::shared_ptr<RewardedInterstitialAd> ad) {
                                                       hold(rewardedInterstitialAd, ad);
                                                       RegisterEventHandlers(*ad);
                                                   })));
}

void AdsManager::ShowRewardedInterstitialAd() {
    // A show that comes too early is neither queued nor answered with a load; the caller has to
    // ask again later.
    if (!rewardedInterstitialAd || !rewardedInterstitialAd->canShowAd()) {
        Debug::log("Rewarded interstitial ad is not ready yet.");
        return;
    }
    rewardedInterstitialAd->show(
        [](const Reward& r) { Debug::log("Rewarded interstitial granded a reward: " + AdEventLog::amount(r.amount)); });
}

// Load, show, close, load goes on as long as loads succeed. A failed load is not among these
// events, so the chain then rests until the next explicit request.
void AdsManager::RegisterEventHandlers(RewardedInterstitialAd& ad) {
    auto again = guarded(this, [this] { RequestRewardedInterstitialAd(); });
    AdEventLog::attachFullScreenEvents(ad, "Rewarded interstitial ad", again, again);
}

} // namespace game
