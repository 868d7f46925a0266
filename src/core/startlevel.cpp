#include "core/startlevel.hpp"

#include "platform/Audio.hpp"
#include "platform/PrefStore.hpp"

namespace game {
using namespace platform;

void startlevel::start() {
    Audio::setListenerPaused(PrefStore::readInt("sound") == 0);
    const int chosen = PrefStore::readInt("level") - 1;
    for (std::size_t i = 0; i < envornment.size(); ++i)
        if (GameObject* scenery = envornment[i].get()) scenery->setActive(int(i) == chosen);
}

} // namespace game
