/*
 * Filters SDL's compiled-in drivers down to those this machine can serve and passes the result to
 * SDL as a hint. Each choose function lists SDL's drivers, probes the environment and device
 * files, and keeps the names its predicate accepts. A driver name the predicates do not mention is
 * dropped.
 */
#include "platform/sdl/SdlDrivers.hpp"

#include <SDL.h>

#include <cstdlib>
#include <dirent.h>
#include <string_view>
#include <sys/stat.h>

namespace platform {
namespace {

// An unset variable and one set to nothing look the same to the callers.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Sockets and device nodes count as well as files. The empty path that runtimePath gives without a
// runtime folder counts as absent.
bool exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

// $XDG_RUNTIME_DIR/name, or empty when the runtime folder is not set.
std::string runtimePath(const char* name) {
    const std::string dir = env("XDG_RUNTIME_DIR");
    return dir.empty() ? "" : dir + "/" + name;
}

// A node such as pcmC0D0p counts; controlC0 or timer does not, as neither carries sound.
bool hasPcmDevice() {
    DIR* d = ::opendir("/dev/snd");
    if (!d) return false;
    bool found = false;
    while (dirent* e = ::readdir(d))
        if (std::string_view(e->d_name).substr(0, 4) == "pcmC") found = true;
    ::closedir(d);
    return found;
}

// With x11, wayland and offscreen compiled in and only DISPLAY set, the list is "x11".
std::string join(const std::vector<std::string>& compiledIn, bool (*usable)(const std::string&, const DriverHosts&),
                 const DriverHosts& hosts) {
    std::string list;
    for (const auto& name : compiledIn)
        if (usable(name, hosts)) list += (list.empty() ? "" : ",") + name;
    return list;
}

// In the browser build SDL's only drivers are the page's: its canvas and its Web Audio.
bool videoUsable(const std::string& name, const DriverHosts& h) {
    return (name == "x11" && h.x11) || (name == "wayland" && h.wayland) || name == "emscripten";
}

bool audioUsable(const std::string& name, const DriverHosts& h) {
    return (name == "pulseaudio" && h.pulse) || (name == "pipewire" && h.pipewire) || (name == "alsa" && h.alsa) ||
           (name == "dsp" && h.oss) || name == "emscripten";
}

// The index order is SDL's order of preference, and join keeps it.
template <class Count, class Name>
std::vector<std::string> names(Count count, Name name) {
    std::vector<std::string> out;
    for (int i = 0; i < count(); ++i) out.emplace_back(name(i));
    return out;
}

} // namespace

DriverHosts probeDriverHosts() {
    DriverHosts h;
    h.x11 = !env("DISPLAY").empty();
    const std::string wayland = env("WAYLAND_DISPLAY");
    // A display name such as wayland-0 is looked up in the runtime folder, while an absolute path
    // needs no folder.
    h.wayland = !wayland.empty() && (wayland[0] == '/' || !env("XDG_RUNTIME_DIR").empty());
    h.pulse = !env("PULSE_SERVER").empty() || exists(runtimePath("pulse/native"));
    h.pipewire = !env("PIPEWIRE_REMOTE").empty() || exists(runtimePath("pipewire-0"));
    h.alsa = hasPcmDevice();
    h.oss = exists("/dev/dsp");
    return h;
}

std::string videoDriversFor(const std::vector<std::string>& compiledIn, const DriverHosts& hosts) {
    return join(compiledIn, videoUsable, hosts);
}

std::string audioDriversFor(const std::vector<std::string>& compiledIn, const DriverHosts& hosts) {
    return join(compiledIn, audioUsable, hosts);
}

bool invisibleVideoDriver(const std::string& name) { return name == "offscreen" || name == "dummy" || name == "evdev"; }

bool chooseVideoDrivers() {
    // The user's choice is left for SDL to read and is not checked against the machine, so true
    // here does not promise a working driver.
    if (!env("SDL_VIDEODRIVER").empty()) return true;
    const std::string list = videoDriversFor(names(SDL_GetNumVideoDrivers, SDL_GetVideoDriver), probeDriverHosts());
    SDL_SetHint(SDL_HINT_VIDEODRIVER, list.c_str());
    return !list.empty();
}

bool chooseAudioDrivers() {
    if (!env("SDL_AUDIODRIVER").empty()) return true;
    const std::string list = audioDriversFor(names(SDL_GetNumAudioDrivers, SDL_GetAudioDriver), probeDriverHosts());
    SDL_SetHint(SDL_HINT_AUDIODRIVER, list.c_str());
    return !list.empty();
}

} // namespace platform
