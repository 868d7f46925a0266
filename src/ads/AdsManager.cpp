#include "ads/AdsManager.hpp"

#include "ads/AdsConfig.hpp"
#include "platform/Engine.hpp"
#include "platform/PrefStore.hpp"

namespace game {
using namespace platform;

AdsManager* AdsManager::instance = nullptr;

void AdsManager::resetStatics() { instance = nullptr; }

AdsManager::AdsManager()
    : App_ID(AdsConfig::AppId), Banner_AD_ID(AdsConfig::TestBannerUnit),
      Interstitial_AD_ID(AdsConfig::TestInterstitialUnit), Rewarded_Video_AD_ID(AdsConfig::TestRewardedUnit),
      Rewarded_Interstitial_AD_ID(AdsConfig::TestRewardedInterstitialUnit) {}

void AdsManager::awake() {
    rectBannerStatusBottomRight = rectBannerStatusBottomLeft = true;
    bannerStatusTopCenter = bannerStatusBottomCenter = bannerStatusTopRight = bannerStatusTopLeft = true;
    bannerStatusBottomRight = bannerStatusBottomLeft = bannerStatusSmart = true;
    if (GameObject::findAllWithTag("AdsManager").size() >= 2) {
        platform::destroy(&gameObject());
        return;
    }
    instance = this;
    platform::dontDestroyOnLoad(&gameObject());
}

void AdsManager::start() {
    PrefStore::writeInt("RewardedInterstitialEarn", 0);
    PrefStore::writeInt("RewardedInterstitialAdClose", 0);
    PrefStore::writeInt("RewardedVideoAdEarn", 0);
    PrefStore::writeString("RewardedStatus", "false");
    PrefStore::writeInt("ShowRewardedVideoStatusDescription", 0);
}

void AdsManager::Req_Smart_BannerAd() {}
void AdsManager::Show_Smart_BannerAd() {}
void AdsManager::Destroy_Smart_BannerAd() {}
void AdsManager::Req_BannerAD_TopCenter() {}
void AdsManager::Show_BannerAD_TopCenter() {}
void AdsManager::Destroy_BannerAD_TopCenter() {}
void AdsManager::Req_BannerAD_BottomCenter() {}
void AdsManager::Show_BannerAD_BottomCenter() {}
void AdsManager::Destroy_BannerAD_BottomCenter() {}
void AdsManager::Req_BannerAD_TopRight() {}
void AdsManager::Show_BannerAD_TopRight() {}
void AdsManager::Destroy_BannerAD_TopRight() {}
void AdsManager::Req_BannerAD_TopLeft() {}
void AdsManager::Show_BannerAD_TopLeft() {}
void AdsManager::Destroy_BannerAD_TopLeft() {}
void AdsManager::Req_BannerAD_BottomRight() {}
void AdsManager::Show_BannerAD_BottomRight() {}
void AdsManager::Destroy_BannerAD_BottomRight() {}
void AdsManager::Req_BannerAD_BottomLeft() {}
void AdsManager::Show_BannerAD_BottomLeft() {}
void AdsManager::Destroy_BannerAD_BottomLeft() {}
void AdsManager::Req_RectangleAD_BottomRight() {}
void AdsManager::Show_RectangleAD_BottomRight() {}
void AdsManager::Destroy_RectangleAD_BottomRight() {}
void AdsManager::Req_RectangleAD_BottomLeft() {}
void AdsManager::Show_RectangleAD_BottomLeft() {}
void AdsManager::Destroy_RectangleAD_BottomLeft() {}
void AdsManager::RequestInterstitial() {}
void AdsManager::ShowInterstitialAD() {}
void AdsManager::DestroyInterstitialAd() {}
void AdsManager::RequestRewardBasedVideo() {}
void AdsManager::ShowVideoRewardAD() {}
void AdsManager::RequestRewardedInterstitialAd() {}
void AdsManager::ShowRewardedInterstitialAd() {}

} // namespace game
