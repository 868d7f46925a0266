/*
 * Activates envornment in awake; an unset reference is skipped.
 */
#include "core/open.hpp"

namespace game {

void open::awake() {
    if (platform::GameObject* o = envornment.get()) o->setActive(true);
}

} // namespace game
