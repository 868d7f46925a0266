#include "scenes/level/LevelAmbience.hpp"

#include "scenes/content/AmbienceSynth.hpp"
#include "platform/Engine.hpp"

#include <algorithm>
#include <array>

namespace game {
using namespace platform;
using content::AmbienceSynth;

namespace {

// How often each call is heard, in the order of AmbienceSynth::calls: the cuckoo is rare.
constexpr std::array<float, AmbienceSynth::calls.size()> callWeights{3, 2, 2, 3, 2, 1};
constexpr float repeatChance = 0.4f; // a bird often answers itself with the same call

} // namespace

LevelAmbience::Bed LevelAmbience::bedFor(PlaceSound s) {
    // Volumes sit well under the engine (0.55) and the music (0.45): at these the beds come
    // out 29-38 dB under full scale at the top of their swells, the engine about 20.
    switch (s) {
    case PlaceSound::birds: return {"breeze", 0.10f, 0.4f, 0.04f};
    case PlaceSound::wind: return {"wind", 0.22f, 0.55f, 0.12f};
    case PlaceSound::pineWind: return {"pine_wind", 0.20f, 0.4f, 0.06f};
    case PlaceSound::rain: return {"rain", 0.26f, 0.1f, 0.0f};
    }
    return {"breeze", 0.10f, 0.4f, 0.04f};
}

void LevelAmbience::update() {
    if (++updates_ == 1) { // the level's first frame is left to the level
        rng_.seed(seed);
        untilCall_ = std::uniform_real_distribution<float>(0.5f, birdGapMax)(rng_);
        return;
    }
    if (!ready_) {
        ready_ = makeNextClip();
        return;
    }
    const float dt = Time::deltaTime();
    swellBed(dt);
    AudioSource* b = birds.get();
    if (sound != PlaceSound::birds || !b || b->heldByPause()) return; // no calls pile up while held
    untilCall_ -= dt;
    if (untilCall_ > 0) return;
    callNow();
    untilCall_ = std::uniform_real_distribution<float>(birdGapMin, birdGapMax)(rng_);
}

bool LevelAmbience::makeNextClip() {
    AudioSource* src = bed.get();
    if (src && !src->clip) {
        const Bed b = bedFor(sound);
        src->clip = Audio::clip(b.clip);
        src->loop = true;
        src->volume = 0; // comes up over fadeIn
        src->play();
        return sound != PlaceSound::birds;
    }
    if (sound != PlaceSound::birds) return true;
    const auto next = AmbienceSynth::calls[callClips_.size()];
    callClips_.push_back(Audio::clip(AmbienceSynth::callName(next)));
    return callClips_.size() == AmbienceSynth::calls.size();
}

void LevelAmbience::swellBed(float dt) {
    AudioSource* src = bed.get();
    if (!src || dt <= 0) return;
    untilSwell_ -= dt;
    if (untilSwell_ <= 0) {
        swellTarget_ = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_);
        untilSwell_ = std::uniform_real_distribution<float>(1.5f, 5.0f)(rng_);
    }
    swell_ += (swellTarget_ - swell_) * std::min(1.0f, dt / 1.2f);
    faded_ = std::min(1.0f, faded_ + dt / std::max(fadeIn, 1e-3f));
    const Bed b = bedFor(sound);
    src->volume = faded_ * b.volume * (1.0f - b.swell + b.swell * swell_); // applied at the frame's end
    src->pitch = 1.0f + b.pitchSwing * (swell_ - 0.5f);
}

void LevelAmbience::callNow() {
    int call = lastCall_;
    if (call < 0 || std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) >= repeatChance)
        call = std::discrete_distribution<int>(callWeights.begin(), callWeights.end())(rng_);
    lastCall_ = call;
    birds->pitch = std::uniform_real_distribution<float>(0.92f, 1.1f)(rng_); // a one-shot keeps it
    const float nearness = std::uniform_real_distribution<float>(0.3f, 1.0f)(rng_);
    birds->playOneShot(callClips_[std::size_t(call)], birdVolume * nearness);
    ++calls_;
}

} // namespace game
