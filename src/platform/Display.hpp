#pragma once
// The window (or offscreen surface), the GPU renderer and the event pump of a run. Windowed
// and offscreen runs open a window (createDisplay); headless runs use a NullDisplay.
#include <glm/glm.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Engine;

// What a window shows the moment it opens, while the renderer's shaders build and the first
// scene loads: a plain card in the game's colours with its name and a caption. Positions are
// for a screen 720 pixels high and scale with it.
struct LoadingCard {
    glm::vec4 background{0, 0, 0, 1};
    std::string title;
    glm::vec4 titleColor{1, 1, 1, 1};
    float titlePx = 92;
    std::string caption;
    glm::vec4 captionColor{1, 1, 1, 1};
    float captionPx = 30;
};

struct DisplayOptions {
    bool offscreen = false;
    int width = 1280, height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string dataDir;   // F12 screenshots go here
    std::optional<LoadingCard> card; // none: the first frame drawn is the first picture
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
    // When the loading card reached the screen; none when there was no card.
    virtual std::optional<std::chrono::steady_clock::time_point> cardShown() const { return std::nullopt; }
};

// What createDisplay says, word for word, when a window is asked for and no display can show
// one (no X11 or Wayland session to open it in): the game then stops rather than run unseen.
inline constexpr const char* noDisplayFound = "no display found: set DISPLAY, or run with --headless / --offscreen";

// Opens the window or offscreen surface and installs the renderer into the engine.
// nullptr and an error text when that is impossible (noDisplayFound, no GL ES 3).
std::unique_ptr<Display> createDisplay(Engine& engine, const DisplayOptions& options, std::string& error);

} // namespace platform
