#pragma once
// The renderers and the surface they draw on, shared by the display (events, screenshots)
// and the render system (drawing). Whichever goes last frees the GL objects, then the
// surface (its context and window).
#include "platform/Display.hpp"
#include "platform/DrawList.hpp"
#include "platform/render/GlSurface.hpp"
#include "platform/render/SceneRenderer.hpp"
#include "platform/render/UiRenderer.hpp"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Engine;

class RenderCore {
public:
    // Builds the renderers on the surface; nullptr and an error text when its context is not
    // OpenGL ES 3 or the shaders do not build.
    static std::shared_ptr<RenderCore> create(std::unique_ptr<GlSurface> surface, const DisplayOptions& options,
                                              std::string& error);
    ~RenderCore();
    RenderCore(const RenderCore&) = delete;
    RenderCore& operator=(const RenderCore&) = delete;

    void drawScene(Engine& engine);
    void drawLayers(Engine& engine);
    void finishFrame(); // F12 capture, swap, counters
    void releaseUnused(); // after a scene load: meshes no one holds, and every texture's GL copy
    bool screenshot(Engine& engine, const std::string& path, std::string& error);

    void updateScreenSize(Engine& engine);
    void toggleStats() { showStats_ = !showStats_; }
    void requestScreenshot() { f12Pending_ = true; }

    const RenderCounters& lastCounters() const { return last_; }
    std::optional<std::chrono::steady_clock::time_point> cardShown() const { return cardShown_; }

private:
    using Clock = std::chrono::steady_clock;
    RenderCore() = default;
    bool open(const DisplayOptions& options, std::string& error);
    void drawable(int& w, int& h) const { surface_->drawableSize(w, h); }
    void updateStats(Engine& engine);
    void showCard(const LoadingCard& card);

    DisplayOptions options_;
    std::unique_ptr<GlSurface> surface_;
    const Clock::time_point started_ = Clock::now();
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    gl::FramePacer pacer_; // goes before the surface, its context still current

    RenderCounters current_, last_;
    DrawList uiList_, overlayList_;
    std::vector<const DrawList*> layers_;
    FrameStats stats_;
    std::optional<Clock::time_point> lastPresent_;
    std::optional<Clock::time_point> cardShown_;
    bool showStats_ = false;
    bool f12Pending_ = false;
    bool sceneDrawn_ = false;
};

} // namespace platform
