#pragma once
// Keeps one menu music object alive across scene loads by counting the active objects tagged
// "music": a newcomer that finds another keeper destroys itself. The keeper goes in "game",
// and a later menu scene's copy takes over, so the music returns after a level.
#include "platform/Component.hpp"

namespace game {

class SoundManager : public platform::Component {
public:
    static constexpr const char* musicTag = "music";
    static constexpr const char* gameplaySceneName = "game";

    void awake() override;  // keep or destroy by tag count
    void update() override; // destroy in "game"
};

} // namespace game
