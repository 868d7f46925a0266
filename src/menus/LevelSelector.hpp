#pragma once
// The level map: eight level buttons, each under a lock until the level is unlocked.
// Choosing an open level stores its number, shows an interstitial after 1.5 s and loads the
// gameplay scene after 3.0 s.
#include "platform/GameObject.hpp"
#include "platform/Ui.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class LevelSelector : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> Locks; // entry i covers level i + 1
    std::vector<platform::Ref<platform::Button>> ButtonsAll; // read by nothing
    platform::Ref<platform::GameObject> LoadingSign;
    // Called with an open level's number when it is chosen, before the wait: the scene
    // starts preparing that level's land there.
    std::function<void(int)> levelChosen;

    static constexpr float adDelaySeconds = 1.5f;
    static constexpr float loadDelaySeconds = 3.0f;

    LevelSelector();
    void start() override;

    void Goto_Level_X(std::int32_t Target_Level);
    void ShowAd();
    void LoadLevelDelay();
    void BackToMenu();

private:
    void ShowLoadingLevels();
};

} // namespace game
