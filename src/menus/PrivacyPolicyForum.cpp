/*
 * Holds the splash back until passGate runs, which hides the consent panel and enables the splash
 * component. That happens from start when a 1 is already stored, or from the accept button, which
 * stores the 1 first.
 */
#include "menus/PrivacyPolicyForum.hpp"

#include "menus/MenuConfig.hpp"
#include "menus/SceneRefs.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Services.hpp"

namespace game {
using namespace platform;

namespace {
constexpr const char* acceptedKey = "isPrivacyAccepted";
}

PrivacyPolicyForum::PrivacyPolicyForum() {
    registerMethod("OnPrivacyPolicyLinkClick", [this] { OnPrivacyPolicyLinkClick(); });
    registerMethod("OnPrivacyPolicyAceepted", [this] { OnPrivacyPolicyAceepted(); });
}

void PrivacyPolicyForum::start() {
    if (!PrefStore::contains(acceptedKey)) {
        // The 0 records that the question was put; like a missing key, it keeps the panel waiting.
        PrefStore::writeInt(acceptedKey, 0);
        PrefStore::flush();
        return;
    }
    if (PrefStore::readInt(acceptedKey) != 1) return; // asked before and not given: wait again
    passGate();
    PrefStore::writeInt(acceptedKey, 1);
    PrefStore::flush();
}

void PrivacyPolicyForum::OnPrivacyPolicyLinkClick() { UrlOpener::open(MenuConfig::PrivacyPolicyUrl); }

void PrivacyPolicyForum::OnPrivacyPolicyAceepted() {
    // Stored before the gate opens, so quitting during the splash does not bring the question
    // back.
    PrefStore::writeInt(acceptedKey, 1);
    PrefStore::flush();
    passGate();
}

void PrivacyPolicyForum::passGate() {
    setShown(privacyForum, false);
    // Enabling starts the splash timeline, so the component has to be disabled in the scene
    // beforehand.
    if (auto* splash = loadingSceneManagerScript.get()) splash->setEnabled(true);
}

} // namespace game
