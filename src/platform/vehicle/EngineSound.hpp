#pragma once
// A vehicle's engine heard through the AudioSource on its object: looped, started with the
// vehicle (the builder gives the source its clip), its pitch following the revs from 0.6 at
// idle to 1.5 at the governed maximum (up to 1.68 beyond it).
#include "platform/Object.hpp"

namespace platform {

class AudioSource;

class EngineSound {
public:
    void attach(AudioSource* source); // none: the vehicle runs silent
    void follow(float rpm, float idleRpm, float maxRpm);

private:
    Ref<AudioSource> source_;
};

} // namespace platform
