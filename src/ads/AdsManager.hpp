#pragma once
// The one component through which the game shows ads. The first manager created becomes the
// process-wide instance and survives every scene load; it starts the ad SDK, builds every
// request and owns every banner view and full-screen ad. Outcomes end in log lines only.
#include "platform/AdSdk.hpp"
#include "platform/Component.hpp"

#include <memory>
#include <string>
#include <vector>

namespace game {

class AdsManager : public platform::Component {
public:
    // The single manager: set once, by the first manager created; never cleared (tests reset it).
    static AdsManager* instance;
    static void resetStatics();

    // Scene settings.
    std::string App_ID;                       // held only; the SDK learns the app id elsewhere
    std::string Banner_AD_ID;                 // ad unit of all nine banner placements
    std::string Interstitial_AD_ID;
    std::string Rewarded_Video_AD_ID;
    std::string Rewarded_Interstitial_AD_ID;
    bool TestMode = false;            // true: start puts the published test ad units back
    bool smartBannerPosition = true;  // adaptive banner at the top (true) or bottom (false)

    // One flag per placement: true while its next show may load its current view.
    bool rectBannerStatusBottomRight = true, rectBannerStatusBottomLeft = true;
    bool bannerStatusTopCenter = true, bannerStatusBottomCenter = true;
    bool bannerStatusTopRight = true, bannerStatusTopLeft = true;
    bool bannerStatusBottomRight = true, bannerStatusBottomLeft = true;
    bool bannerStatusSmart = true;

    // The current view of each placement, or none.
    std::shared_ptr<platform::BannerView> bannerViewTopRight, bannerViewTopLeft;
    std::shared_ptr<platform::BannerView> bannerViewBottomRight, bannerViewBottomLeft;
    std::shared_ptr<platform::BannerView> bannerViewBottomCenter, bannerViewTopCenter;
    std::shared_ptr<platform::BannerView> rectBannerViewBottomRight, rectBannerViewBottomLeft;
    std::shared_ptr<platform::BannerView> bannerViewSmart;

    // The full-screen ad last loaded of each format, or none.
    std::shared_ptr<platform::InterstitialAd> interstitialAd;
    std::shared_ptr<platform::RewardedAd> rewardedAd;
    std::shared_ptr<platform::RewardedInterstitialAd> rewardedInterstitialAd;

    AdsManager();
    void awake() override;
    void start() override;

    // Banner placements: request (fresh, unloaded view), show (load it once), destroy.
    void Req_Smart_BannerAd();
    void Show_Smart_BannerAd();
    void Destroy_Smart_BannerAd();
    void Req_BannerAD_TopCenter();
    void Show_BannerAD_TopCenter();
    void Destroy_BannerAD_TopCenter();
    void Req_BannerAD_BottomCenter();
    void Show_BannerAD_BottomCenter();
    void Destroy_BannerAD_BottomCenter();
    void Req_BannerAD_TopRight();
    void Show_BannerAD_TopRight();
    void Destroy_BannerAD_TopRight();
    void Req_BannerAD_TopLeft();
    void Show_BannerAD_TopLeft();
    void Destroy_BannerAD_TopLeft();
    void Req_BannerAD_BottomRight();
    void Show_BannerAD_BottomRight();
    void Destroy_BannerAD_BottomRight();
    void Req_BannerAD_BottomLeft();
    void Show_BannerAD_BottomLeft();
    void Destroy_BannerAD_BottomLeft();
    void Req_RectangleAD_BottomRight();
    void Show_RectangleAD_BottomRight();
    void Destroy_RectangleAD_BottomRight();
    void Req_RectangleAD_BottomLeft();
    void Show_RectangleAD_BottomLeft();
    void Destroy_RectangleAD_BottomLeft();

    // Full-screen formats.
    void RequestInterstitial();
    void ShowInterstitialAD();
    void DestroyInterstitialAd();
    void RequestRewardBasedVideo();
    void ShowVideoRewardAD();
    void RequestRewardedInterstitialAd();
    void ShowRewardedInterstitialAd();

    // Where the banners with an ad on screen lie (GUI pixels), for layouts that keep clear.
    std::vector<platform::ScreenBox> bannerBoxesOnScreen() const;

private:
    platform::AdRequest CreateAdRequest() const;
    void ListenToAdEvents(const std::shared_ptr<platform::BannerView>& view);
    void OnBannerAdLoadFailed(const platform::LoadAdError& error);
    void RegisterEventHandlers(platform::InterstitialAd& ad);
    void RegisterEventHandlers(platform::RewardedAd& ad);
    void RegisterEventHandlers(platform::RewardedInterstitialAd& ad);

    // The three steps every standard and rectangle placement shares.
    void requestBanner(std::shared_ptr<platform::BannerView>& view, bool& status, const platform::AdSize& size,
                       platform::AdPosition position, const char* logLine);
    void showBanner(std::shared_ptr<platform::BannerView>& view, bool& status);
    void destroyBanner(std::shared_ptr<platform::BannerView>& view, bool& status);
};

} // namespace game
