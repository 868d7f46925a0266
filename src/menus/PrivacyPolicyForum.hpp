#pragma once
// The privacy consent gate of the splash: the start-up waits behind the consent panel until
// the player has accepted the policy once; the acceptance is stored, so later starts pass
// at once. There is no decline: the game cannot go on without acceptance.
#include "menus/LoadingSceneManager.hpp"

namespace game {

class PrivacyPolicyForum : public platform::Component {
public:
    platform::Ref<LoadingSceneManager> loadingSceneManagerScript; // enabled once consent exists
    platform::Ref<platform::GameObject> privacyForum;             // the consent panel

    PrivacyPolicyForum();
    void start() override;

    void OnPrivacyPolicyLinkClick(); // opens the policy; the panel stays
    void OnPrivacyPolicyAceepted();

private:
    void passGate();
};

} // namespace game
