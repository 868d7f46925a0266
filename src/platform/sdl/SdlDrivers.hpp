#pragma once
// Which of SDL's video and audio drivers can reach a screen or a loudspeaker on this machine.
// Left to itself SDL tries every driver it has: with no display it ends on its offscreen
// driver (a window nobody sees), and with no sound card ALSA prints its failures to the
// terminal. The game asks SDL only for the drivers the machine offers; SDL_VIDEODRIVER and
// SDL_AUDIODRIVER, when the user sets them, still decide.
#include <string>
#include <vector>

namespace platform {

// What the machine offers a window or sound through.
struct DriverHosts {
    bool x11 = false;      // DISPLAY is set
    bool wayland = false;  // WAYLAND_DISPLAY is set, with XDG_RUNTIME_DIR unless it is a path
    bool pulse = false;    // PULSE_SERVER is set, or $XDG_RUNTIME_DIR/pulse/native exists
    bool pipewire = false; // PIPEWIRE_REMOTE is set, or $XDG_RUNTIME_DIR/pipewire-0 exists
    bool alsa = false;     // /dev/snd holds a PCM device
    bool oss = false;      // /dev/dsp exists
};

// Reads the environment and /dev.
DriverHosts probeDriverHosts();

// The drivers worth trying, in SDL's own order (compiledIn), joined by commas; empty when
// none can work. SDL's offscreen, dummy and disk drivers are never among them.
std::string videoDriversFor(const std::vector<std::string>& compiledIn, const DriverHosts& hosts);
std::string audioDriversFor(const std::vector<std::string>& compiledIn, const DriverHosts& hosts);

// True for SDL's video drivers that put nothing on a screen.
bool invisibleVideoDriver(const std::string& name);

// Before SDL starts video or audio: points SDL at the drivers worth trying, unless the user
// chose with SDL_VIDEODRIVER / SDL_AUDIODRIVER. False when nothing here can work.
bool chooseVideoDrivers();
bool chooseAudioDrivers();

} // namespace platform
