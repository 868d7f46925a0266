#pragma once
// The window, its GL context and the renderers, shared by the display (events,
// screenshots) and the render system (drawing). Whichever goes last frees the GL objects,
// then the context, then the window.
#include "platform/Display.hpp"
#include "platform/DrawList.hpp"
#include "platform/render/SceneRenderer.hpp"
#include "platform/render/UiRenderer.hpp"

#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

class Engine;

class RenderCore {
public:
    static std::shared_ptr<RenderCore> create(const DisplayOptions& options, std::string& error);
    ~RenderCore();
    RenderCore(const RenderCore&) = delete;
    RenderCore& operator=(const RenderCore&) = delete;

    void drawScene(Engine& engine);
    void drawLayers(Engine& engine);
    void finishFrame(); // F12 capture, swap, counters
    void releaseUnused();
    bool screenshot(Engine& engine, const std::string& path, std::string& error);

    void updateScreenSize(Engine& engine);
    void toggleFullscreen();
    void toggleStats() { showStats_ = !showStats_; }
    void requestScreenshot() { f12Pending_ = true; }

    const RenderCounters& lastCounters() const { return last_; }
    SDL_Window* window() const { return window_; }
    bool offscreen() const { return options_.offscreen; }

private:
    RenderCore() = default;
    bool open(const DisplayOptions& options, std::string& error);
    void drawable(int& w, int& h) const;
    void updateStats(Engine& engine);

    DisplayOptions options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;

    RenderCounters current_, last_;
    DrawList uiList_, overlayList_;
    std::vector<const DrawList*> layers_;
    FrameStats stats_;
    std::uint64_t lastPresent_ = 0;
    bool showStats_ = false;
    bool f12Pending_ = false;
    bool sceneDrawn_ = false;
};

} // namespace platform
