#pragma once
// An interstitial that a scene carries by itself, independent of the ads manager: it starts
// the ad SDK, loads its first ad once the SDK is ready and loads the next one after each
// close or failure to open.
#include "platform/AdSdk.hpp"
#include "platform/Component.hpp"

#include <memory>
#include <string>

namespace game {

class InterstialAd : public platform::Component {
public:
    std::shared_ptr<platform::InterstitialAd> interstitialAd; // the interstitial last loaded, or none
    std::string _adUnitId;                                    // set by the scene; no default

    InterstialAd();
    void start() override;
    void onDestroy() override;

    void LoadInterstitialAd(); // destroy the held interstitial and load a new one
    void ShowAd();             // show the held interstitial if it is ready

private:
    void RegisterEventHandlers(platform::InterstitialAd& ad);
};

} // namespace game
