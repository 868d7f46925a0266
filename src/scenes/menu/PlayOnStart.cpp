/*
 * Plays the audio source beside it from start(), or does nothing without one.
 */
#include "scenes/menu/PlayOnStart.hpp"

#include "platform/Audio.hpp"
#include "platform/GameObject.hpp"

namespace game::menu {

void PlayOnStart::start() {
    if (auto* source = gameObject().getComponent<platform::AudioSource>()) source->play();
}

} // namespace game::menu
