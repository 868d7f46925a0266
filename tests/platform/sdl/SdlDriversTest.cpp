// Which of SDL's drivers the game asks for: only those that can reach a screen or a
// loudspeaker here, in SDL's own order, and never the ones that show or play nothing.
#include "platform/sdl/SdlDrivers.hpp"

#include <gtest/gtest.h>

namespace {
using namespace platform;

// SDL 2.26's drivers on Debian, in its order.
const std::vector<std::string> video{"x11", "wayland", "KMSDRM", "offscreen", "dummy", "evdev"};
const std::vector<std::string> audio{"pulseaudio", "alsa", "sndio", "pipewire", "dsp", "disk", "dummy"};

DriverHosts hosts(std::initializer_list<bool DriverHosts::*> present) {
    DriverHosts h;
    for (auto field : present) h.*field = true;
    return h;
}

TEST(SdlDrivers, VideoDriversAreTheSessionsThereAre) {
    const struct {
        DriverHosts hosts;
        const char* expected;
    } cases[] = {
        {hosts({}), ""}, // no session: no window, rather than SDL's invisible offscreen one
        {hosts({&DriverHosts::x11}), "x11"},
        {hosts({&DriverHosts::wayland}), "wayland"},
        {hosts({&DriverHosts::x11, &DriverHosts::wayland}), "x11,wayland"},
        {hosts({&DriverHosts::pulse, &DriverHosts::alsa}), ""}, // sound is no screen
    };
    for (const auto& c : cases) EXPECT_EQ(videoDriversFor(video, c.hosts), c.expected);
    EXPECT_EQ(videoDriversFor({"wayland", "x11"}, hosts({&DriverHosts::x11, &DriverHosts::wayland})), "wayland,x11")
        << "SDL's order is kept";
    EXPECT_EQ(videoDriversFor({"offscreen"}, hosts({&DriverHosts::x11})), "") << "only drivers SDL has";
    EXPECT_EQ(videoDriversFor({"emscripten", "offscreen"}, hosts({})), "emscripten") << "the browser's page is always there";
}

TEST(SdlDrivers, AudioDriversAreTheSoundServersAndCardsThereAre) {
    const struct {
        DriverHosts hosts;
        const char* expected;
    } cases[] = {
        {hosts({}), ""}, // no card, no server: silence, not ALSA's complaints
        {hosts({&DriverHosts::alsa}), "alsa"},
        {hosts({&DriverHosts::pulse}), "pulseaudio"},
        {hosts({&DriverHosts::pipewire, &DriverHosts::alsa}), "alsa,pipewire"},
        {hosts({&DriverHosts::pulse, &DriverHosts::pipewire, &DriverHosts::alsa, &DriverHosts::oss}),
         "pulseaudio,alsa,pipewire,dsp"},
        {hosts({&DriverHosts::x11}), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(audioDriversFor(audio, c.hosts), c.expected);
    EXPECT_EQ(audioDriversFor({"emscripten", "disk", "dummy"}, hosts({})), "emscripten") << "the browser's Web Audio";
}

TEST(SdlDrivers, DriversThatShowNothingAreInvisible) {
    for (const char* name : {"offscreen", "dummy", "evdev"}) EXPECT_TRUE(invisibleVideoDriver(name)) << name;
    for (const char* name : {"x11", "wayland", "KMSDRM"}) EXPECT_FALSE(invisibleVideoDriver(name)) << name;
}

} // namespace
