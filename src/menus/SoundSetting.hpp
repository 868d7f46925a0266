#pragma once
// The stored sound switch as the menus read it: "sound" = 1 is on, 0 is off, and any other
// value (absent reads as 0) leaves the audio pause as it is.
#include "platform/Audio.hpp"
#include "platform/PrefStore.hpp"

#include <optional>

namespace game {

// true: sound on, false: sound off, nothing: a value that decides nothing.
inline std::optional<bool> storedSoundOn() {
    const int sound = platform::PrefStore::readInt("sound");
    if (sound == 0) return false;
    if (sound == 1) return true;
    return std::nullopt;
}

// Pauses or resumes all game audio by the stored switch; other values change nothing.
inline void applyStoredSound() {
    if (auto on = storedSoundOn()) platform::Audio::setListenerPaused(!*on);
}

} // namespace game
