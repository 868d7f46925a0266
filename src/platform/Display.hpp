#pragma once
// The window (or offscreen surface), the GPU renderer and the event pump of a run. Windowed
// and offscreen runs open a window (createDisplay); headless runs use a NullDisplay.
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Engine;

struct DisplayOptions {
    bool offscreen = false;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string dataDir;   // F12 screenshots go here
};

// What the renderer drew in one frame.
struct RenderCounters {
    int drawCalls = 0;
    long triangles = 0;
};

class Display {
public:
    virtual ~Display() = default;
    // Moves window events into the engine's input; false when the player closed the window.
    virtual bool pumpEvents(Engine& engine) = 0;
    // Writes the last presented frame as a PNG; false (with a reason) when it cannot.
    virtual bool screenshot(const std::string& path, std::string& error) = 0;
    // Draw calls and triangles of the last frame; none when nothing is drawn.
    virtual std::optional<RenderCounters> counters() const = 0;
    // True while the app is in the background or has lost focus: frame time stands still.
    virtual bool suspended() const = 0;
    // The window (or the headless screen) becomes that many pixels wide and high.
    virtual void resize(int width, int height) = 0;
    // Focus lost or gained, delivered as the system would deliver it.
    virtual void simulateFocus(bool focused) = 0;
};

// What createDisplay says, word for word, when a window is asked for and no display can show
// one (no X11 or Wayland session to open it in): the game then stops rather than run unseen.
inline constexpr const char* noDisplayFound = "no display found: set DISPLAY, or run with --headless / --offscreen";

// Opens the window or offscreen surface and installs the renderer into the engine.
// nullptr and an error text when that is impossible (noDisplayFound, no GL ES 3).
std::unique_ptr<Display> createDisplay(Engine& engine, const DisplayOptions& options, std::string& error);

} // namespace platform
