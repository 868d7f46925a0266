#pragma once
// A rewarded ad that a scene carries by itself, independent of the ads manager: it starts the
// ad SDK, loads its first ad once the SDK is ready and loads the next one after each close
// or failure to open. Its reward changes nothing.
#include "platform/AdSdk.hpp"
#include "platform/Component.hpp"

#include <memory>
#include <string>

namespace game {

class RewardAd : public platform::Component {
public:
    std::shared_ptr<platform::RewardedAd> rewardedAd; // the rewarded ad last loaded, or none
    std::string _adUnitId;                            // always the rewarded test unit once started

    RewardAd();
    void start() override;
    void onDestroy() override;

    void LoadRewardedAd(); // destroy the held rewarded ad and load a new one
    void ShowRewardedAd(); // show the held rewarded ad if it is ready; otherwise nothing

private:
    void RegisterEventHandlers(platform::RewardedAd& ad);
};

} // namespace game
