#include "platform/render/RenderCore.hpp"

#include "platform/Engine.hpp"
#include "platform/Gui.hpp"
#include "platform/Log.hpp"
#include "platform/Services.hpp"
#include "platform/Ui.hpp"
#include "platform/render/Screenshot.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace platform {

std::shared_ptr<RenderCore> RenderCore::create(const DisplayOptions& options, std::string& error) {
    std::shared_ptr<RenderCore> core(new RenderCore());
    if (!core->open(options, error)) return nullptr;
    return core;
}

bool RenderCore::open(const DisplayOptions& o, std::string& error) {
    options_ = o;
    if (o.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Real touches come from finger events; the mouse must not invent fingers of its own.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!o.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    if (o.fullscreen && !o.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow("Timber Haul", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        error = std::string("the context is not OpenGL ES 3 (") + (version ? version : "unknown") + ")";
        return false;
    }
    // Adaptive vsync where the driver has it; offscreen frames never wait.
    if (o.offscreen || !o.vsync) SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);

    textures_ = std::make_unique<TextureCache>();
    scene_ = std::make_unique<SceneRenderer>();
    ui_ = std::make_unique<UiRenderer>();
    if (!scene_->init(error)) {
        error = "cannot build the 3D shaders: " + error;
        return false;
    }
    std::string fontError;
    if (!ui_->init(fontError)) {
        error = "cannot start the 2D renderer";
        return false;
    }
    if (!fontError.empty()) {
        Debug::logError(fontError);
        std::fprintf(stderr, "timber-haul: %s\n", fontError.c_str());
    }
    Debug::log(std::string("Renderer: ") + version + " on " +
               reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + (o.offscreen ? " (offscreen)" : ""));
    return true;
}

RenderCore::~RenderCore() {
    if (context_) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        ui_.reset();
        scene_.reset();
        textures_.reset();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderCore::drawable(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
}

void RenderCore::updateScreenSize(Engine& engine) {
    drawable(engine.screenWidth, engine.screenHeight);
}

void RenderCore::toggleFullscreen() {
    if (options_.offscreen) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void RenderCore::releaseUnused() { scene_->releaseUnused(); }

void RenderCore::drawScene(Engine& engine) {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    current_ = {};
    int w = 0, h = 0;
    drawable(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    (void)engine;
    scene_->draw(w, h, *textures_, current_);
    sceneDrawn_ = true;
}

void RenderCore::drawLayers(Engine& engine) {
    if (!sceneDrawn_) drawScene(engine);
    int w = 0, h = 0;
    drawable(w, h);
    uiList_.clear();
    if (auto* ui = engine.system<UiSystem>()) ui->buildDrawList(uiList_);
    overlayList_.clear();
    engine.collectOverlays(overlayList_);
    layers_.assign({&uiList_, &engine.gui().drawn(), &overlayList_});
    updateStats(engine);
    ui_->begin(w, h, float(stats_.frameMs / 1000.0), layers_);
    for (const DrawList* l : layers_) ui_->drawLayer(*l, *textures_);
    if (BusyIndicator::shown())
        ui_->drawSpinner(BusyIndicator::style() == BusyIndicator::Style::Large, double(SDL_GetTicks()) / 1000.0);
    if (showStats_) ui_->drawStats(stats_);
    ui_->end(current_.drawCalls, current_.triangles);
}

void RenderCore::updateStats(Engine& engine) {
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (lastPresent_) {
        const double ms = double(now - lastPresent_) * 1000.0 / double(SDL_GetPerformanceFrequency());
        stats_.frameMs = ms;
        // A steady readout: the rate over roughly the last half second.
        const double fps = ms > 0 ? 1000.0 / ms : 0;
        stats_.fps = stats_.fps > 0 ? stats_.fps * 0.95 + fps * 0.05 : fps;
    }
    lastPresent_ = now;
    stats_.updateMs = engine.lastTimings.updateMs;
    stats_.physicsMs = engine.lastTimings.physicsMs;
    stats_.renderMs = engine.lastTimings.renderMs;
    stats_.drawCalls = last_.drawCalls;
    stats_.triangles = last_.triangles;
}

void RenderCore::finishFrame() {
    if (f12Pending_) {
        f12Pending_ = false;
        int w = 0, h = 0;
        drawable(w, h);
        const std::string path = nextScreenshotPath(options_.dataDir);
        std::string error;
        if (writePng(path, w, h, readPixels(w, h), error)) Debug::log("Screenshot saved: " + path);
        else Debug::logError("Screenshot failed: " + error);
    }
    SDL_GL_SwapWindow(window_);
    last_ = current_;
    sceneDrawn_ = false;
}

bool RenderCore::screenshot(Engine& engine, const std::string& path, std::string& error) {
    // Draw the current state again into the back buffer and read it before any swap: what
    // a window's back buffer holds after a swap is undefined.
    const RenderCounters kept = last_;
    const std::uint64_t keptPresent = lastPresent_;
    drawScene(engine);
    drawLayers(engine);
    int w = 0, h = 0;
    drawable(w, h);
    const auto pixels = readPixels(w, h);
    sceneDrawn_ = false;
    last_ = kept;
    lastPresent_ = keptPresent;
    return writePng(path, w, h, pixels, error);
}

} // namespace platform
