/*
 * Plays the horn once per entering "trafic" collider; without an audio source the zone stays
 * silent.
 */
#include "core/overcorss.hpp"

namespace game {

void overcorss::onTriggerEnter(const platform::Collision& c) {
    if (c.tag() != "trafic") return;
    if (auto* source = gameObject().getComponent<platform::AudioSource>()) source->playOneShot(horn);
}

} // namespace game
