#pragma once
// Start-up of the engine systems that need more than the core: each is called once by the
// app shell (and by tests that want the real thing) before the first scene loads.
#include <string>

namespace platform {

class Engine;

// Bullet physics: rigid bodies, colliders, triggers, vehicles.
void installPhysics(Engine& engine);
// Audio device (SDL_mixer unless silent) and the system that holds the sound while the
// engine is suspended. Makes no clips: each is made when first asked for.
void installAudio(Engine& engine, bool silent);
// The simulated ad network behind AdSdk. settings as for --ads; false and an error text
// when they are out of range.
bool installAds(Engine& engine, const std::string& settings, bool headless, std::string& error);
// Desktop stand-ins for the app's Android classes.
void registerAndroidStandIns();

} // namespace platform
