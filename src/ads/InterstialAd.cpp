/*
 * Keeps one interstitial in stock: the SDK's ready callback starts the first load, the load
 * callback stores the ad and attaches its events, and those events start the next load.
 * InterstialAd is this component, while InterstitialAd is the SDK's ad type.
 */
#include "ads/InterstialAd.hpp"

#include "ads/AdEventLog.hpp"
#include "ads/AdsConfig.hpp"
#include "platform/Log.hpp"

namespace game {
using namespace platform;
using AdEventLog::guarded;

InterstialAd::InterstialAd() {
    registerMethod("LoadInterstitialAd", [this] { LoadInterstitialAd(); });
    registerMethod("ShowAd", [this] { ShowAd(); });
}

void InterstialAd::start() {
    AdSdk::initialize(guarded(this, [this](const InitializationStatus&) { LoadInterstitialAd(); }));
}

// The ad goes with its scene object: its handlers would reload for an owner that is gone.
void InterstialAd::onDestroy() {
    if (interstitialAd) interstitialAd->destroy();
    interstitialAd.reset();
}

void InterstialAd::LoadInterstitialAd() {
    // On a reload from the ad's own events, the held ad is the one just used. The member is then
    // empty until a load succeeds, and ShowAd meanwhile only logs an error.
    if (interstitialAd) {
        interstitialAd->destroy();
        interstitialAd.reset();
    }
    Debug::log("Loading the interstitial ad.");
    const AdRequest request = AdRequest::Builder().addKeyword(std::string(AdsConfig::AdKeyword)).build();
    InterstitialAd::load(_adUnitId, request,
                         guarded(this, AdEventLog::loadCallback<InterstitialAd>(
                                           "Interstitial ad loaded with response : ",
                                           "interstitial ad failed to load an ad with error : ",
                                           [this](std::shared_ptr<InterstitialAd> ad) {
                                               AdEventLog::hold(interstitialAd, ad);
                                               RegisterEventHandlers(*ad);
                                           })));
}

void InterstialAd::ShowAd() {
    if (interstitialAd && interstitialAd->canShowAd()) {
        Debug::log("Showing interstitial ad.");
        interstitialAd->show();
    } else {
        Debug::logError("Interstitial ad is not ready yet.");
    }
}

void InterstialAd::RegisterEventHandlers(InterstitialAd& ad) {
    // The same reload serves a close and a failure to open. A failed load is not among these
    // events, so the chain then waits for a call to LoadInterstitialAd.
    auto again = guarded(this, [this] { LoadInterstitialAd(); });
    AdEventLog::attachFullScreenEvents(ad, "Interstitial ad", again, again);
}

} // namespace game
