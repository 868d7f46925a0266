#pragma once
// Compiled-in ad configuration: the application's ad-network identifier, the keyword every
// request carries, and the ad units used outside test mode (the network's published test
// units until the game has units of its own, so that no build serves live ads by accident).
#include <string_view>

namespace game::AdsConfig {

inline constexpr std::string_view AppId = "ca-app-pub-3940256099942544~3347511713";
inline constexpr std::string_view AdKeyword = "truck driving game";

// The network's published test ad units, one per format.
inline constexpr std::string_view TestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
inline constexpr std::string_view TestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
inline constexpr std::string_view TestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
inline constexpr std::string_view TestRewardedInterstitialUnit = "ca-app-pub-3940256099942544/5354046379";

} // namespace game::AdsConfig
