#pragma once
// A standard banner at the top of the screen that a scene carries by itself, independent of
// the ads manager: it starts the ad SDK and shows its first banner once the SDK is ready.
#include "platform/AdSdk.hpp"
#include "platform/Component.hpp"

#include <memory>
#include <string>

namespace game {

class BannerAds : public platform::Component {
public:
    const std::string _adUnitId = "ca-app-pub-3940256099942544/6300978111"; // fixed, not a scene setting
    std::shared_ptr<platform::BannerView> _bannerView;                    // the current view, or none

    BannerAds();
    void start() override;
    void onDestroy() override;

    void CreateBannerView(); // replace the view by a fresh one at the top
    void LoadAd();           // load the view (creating one first when there is none); each call loads
    void DestroyAd();

private:
    void ListenToAdEvents();
};

} // namespace game
