#include "menus/SoundManager.hpp"

#include "platform/Engine.hpp"

namespace game {
using namespace platform;

void SoundManager::awake() {
    // The newcomer is counted too, so a count of two means that another tagged object is already
    // there.
    if (GameObject::findAllWithTag(musicTag).size() >= 2) destroy(&gameObject());
    dontDestroyOnLoad(&gameObject());
}

void SoundManager::update() {
    if (SceneManager::activeSceneName() == gameplaySceneName) destroy(&gameObject());
}

} // namespace game
