/*
 * Maps revs to the pitch of the looped clip that attach() was given, and does nothing while there
 * is no source.
 */
#include "platform/vehicle/EngineSound.hpp"

#include "platform/Audio.hpp"

#include <algorithm>

namespace platform {

void EngineSound::attach(AudioSource* src) {
    source_ = src;
    if (!src) return;
    src->loop = true;
    if (src->clip && !src->isPlaying()) src->play();
}

void EngineSound::follow(float rpm, float idleRpm, float maxRpm) {
    AudioSource* src = source_.get();
    if (!src) return;
    // The divisor is at least 1 even when idleRpm equals maxRpm.
    const float t = std::clamp((rpm - idleRpm) / std::max(1.0f, maxRpm - idleRpm), 0.0f, 1.2f);
    src->setPitch(0.6f + 0.9f * t);
}

} // namespace platform
