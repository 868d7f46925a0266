/*
 * Settles in start, by the static flag, whether this object stays, and then ends the kept one from
 * update.
 */
#include "menus/DonotDestroyMusic.hpp"

#include "menus/SoundManager.hpp"
#include "platform/Engine.hpp"

namespace game {
using namespace platform;

bool DonotDestroyMusic::isCreated = false;

void DonotDestroyMusic::resetStatics() { isCreated = false; }

void DonotDestroyMusic::start() {
    if (isCreated) {
        destroy(&gameObject());
        return;
    }
    dontDestroyOnLoad(&gameObject());
    isCreated = true;
}

// The kept object survives scene loads, so it has to watch for the gameplay scene itself.
void DonotDestroyMusic::update() {
    if (SceneManager::activeSceneName() == SoundManager::gameplaySceneName) destroy(&gameObject());
}

} // namespace game
