/*
 * Brings up one top banner in a chain: start initializes the SDK, whose ready callback makes a
 * view and loads it. The same steps are bound to names for scene controls, and all work on the
 * single view in _bannerView.
 */
#include "ads/BannerAds.hpp"

#include "ads/AdEventLog.hpp"
#include "ads/AdsConfig.hpp"
#include "platform/Log.hpp"

namespace game {
using namespace platform;

BannerAds::BannerAds() {
    registerMethod("CreateBannerView", [this] { CreateBannerView(); });
    registerMethod("LoadAd", [this] { LoadAd(); });
    registerMethod("DestroyAd", [this] { DestroyAd(); });
}

void BannerAds::start() {
    AdSdk::initialize(AdEventLog::guarded(this, [this](const InitializationStatus&) {
        // A view made before the SDK was ready is replaced here, so this load goes to a fresh one.
        CreateBannerView();
        LoadAd();
    }));
}

// The view goes with its scene object, so that no banner is left on screen without an owner.
void BannerAds::onDestroy() {
    if (_bannerView) _bannerView->destroy();
    _bannerView.reset();
}

void BannerAds::CreateBannerView() {
    Debug::log("Creating banner view");
    if (_bannerView) DestroyAd();
    _bannerView = BannerView::create(_adUnitId, AdSize::banner(), AdPosition::Top);
    // Listeners belong to the view, so each new one needs them again before it is loaded.
    ListenToAdEvents();
}

void BannerAds::LoadAd() {
    if (!_bannerView) CreateBannerView();
    const AdRequest request = AdRequest::Builder().addKeyword(std::string(AdsConfig::AdKeyword)).build();
    Debug::log("Loading banner ad.");
    _bannerView->loadAd(request);
}

void BannerAds::DestroyAd() {
    if (!_bannerView) return;
    Debug::log("Destroying banner ad.");
    _bannerView->destroy();
    _bannerView.reset();
}

void BannerAds::ListenToAdEvents() { AdEventLog::listenToBannerEvents(_bannerView); }

} // namespace game
