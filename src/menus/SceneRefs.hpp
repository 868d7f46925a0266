#pragma once
// Switching scene objects that a menu component holds by reference. A reference whose
// object has gone (or was never set in the scene) switches nothing.
#include "platform/GameObject.hpp"

namespace game {

inline void setShown(const platform::Ref<platform::GameObject>& object, bool on) {
    if (auto* o = object.get()) o->setActive(on);
}

inline bool isShown(const platform::Ref<platform::GameObject>& object) {
    auto* o = object.get();
    return o && o->activeInHierarchy();
}

} // namespace game
