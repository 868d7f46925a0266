/*
 * Applies the stored sound setting, then shows the one scenery that matches the stored level.
 */
#include "core/startlevel.hpp"

#include "platform/Audio.hpp"
#include "platform/PrefStore.hpp"

#include <cstdint>

namespace game {
using namespace platform;

void startlevel::start() {
    Audio::setListenerPaused(PrefStore::readInt("sound") == 0);
    // Level 3 gives 2, so only entry 2 is on; level 0 gives -1, which matches no entry and leaves
    // all of them off.
    const std::int64_t chosen = std::int64_t(PrefStore::readInt("level")) - 1; // any stored value, without overflow
    for (std::size_t i = 0; i < envornment.size(); ++i)
        if (GameObject* scenery = envornment[i].get()) scenery->setActive(std::int64_t(i) == chosen);
}

} // namespace game
