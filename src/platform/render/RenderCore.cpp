#include "platform/render/RenderCore.hpp"

#include "platform/Engine.hpp"
#include "platform/Gui.hpp"
#include "platform/Log.hpp"
#include "platform/Services.hpp"
#include "platform/Ui.hpp"
#include "platform/render/Screenshot.hpp"

#include <cstdio>
#include <cstring>

namespace platform {

std::shared_ptr<RenderCore> RenderCore::create(std::unique_ptr<GlSurface> surface, const DisplayOptions& options,
                                               std::string& error) {
    std::shared_ptr<RenderCore> core(new RenderCore());
    core->surface_ = std::move(surface);
    if (!core->open(options, error)) return nullptr;
    return core;
}

bool RenderCore::open(const DisplayOptions& o, std::string& error) {
    options_ = o;
    surface_->makeCurrent();
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        error = std::string("the context is not OpenGL ES 3 (") + (version ? version : "unknown") + ")";
        return false;
    }
    textures_ = std::make_unique<TextureCache>();
    scene_ = std::make_unique<SceneRenderer>();
    ui_ = std::make_unique<UiRenderer>();
    std::string fontError;
    if (!ui_->init(fontError, error)) {
        error = "cannot start the 2D renderer: " + error;
        return false;
    }
    // The card goes up before the 3D shaders build and the first scene loads.
    if (o.card) showCard(*o.card);
    if (!scene_->init(error)) {
        error = "cannot build the 3D shaders: " + error;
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

void RenderCore::showCard(const LoadingCard& card) {
    int w = 0, h = 0;
    drawable(w, h);
    const float k = float(h) / 720.0f;
    DrawList list;
    list.rect({0, 0}, {float(w), float(h)}, card.background);
    const glm::vec2 line(float(w), 130.0f * k);
    list.text({0, float(h) * 0.5f - line.y * 0.75f}, line, card.title, card.titlePx * k, card.titleColor);
    list.text({0, float(h) - 190.0f * k}, {float(w), 40.0f * k}, card.caption, card.captionPx * k, card.captionColor);
    glBindFramebuffer(GL_FRAMEBUFFER, surface_->frameBuffer());
    glViewport(0, 0, w, h);
    glClearColor(card.background.r, card.background.g, card.background.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ui_->drawOnce(w, h, list, *textures_);
    surface_->swapEarly();
    cardShown_ = Clock::now();
}

RenderCore::~RenderCore() {
    surface_->makeCurrent();
    ui_.reset();
    scene_.reset();
    textures_.reset();
}

void RenderCore::updateScreenSize(Engine& engine) {
    drawable(engine.screenWidth, engine.screenHeight);
}

void RenderCore::releaseUnused() {
    scene_->releaseUnused();
    // The scene before drew textures of its own (a menu's art is megabytes): their GL copies
    // go, and whatever the new scene draws is uploaded again (painted again if need be).
    textures_->clear();
}

void RenderCore::drawScene(Engine& engine) {
    surface_->makeCurrent();
    current_ = {};
    int w = 0, h = 0;
    drawable(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, surface_->frameBuffer());
    pacer_.takeTurnsWith(surface_->turns());
    // Where the 2D layers' fonts are due to be baked anew (the first frame after the card), a
    // worker bakes them while the 3D view is drawn, at the sizes the UI asks for now.
    if (ui_->bakeDue()) {
        uiList_.clear();
        if (auto* ui = engine.system<UiSystem>()) ui->buildDrawList(uiList_);
        ui_->bakeAhead({&uiList_});
    }
    scene_->draw(w, h, *textures_, current_, pacer_);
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
    // The 3D view goes to the driver before the 2D layers are set up: a software GL draws it
    // on its raster threads meanwhile (a window's swap waits for all of it).
    glFlush();
    for (const DrawList* l : layers_) {
        pacer_.betweenDraws();
        ui_->drawLayer(*l, *textures_);
    }
    if (BusyIndicator::shown())
        ui_->drawSpinner(BusyIndicator::style() == BusyIndicator::Style::Large, std::chrono::duration<double>(Clock::now() - started_).count());
    if (showStats_) ui_->drawStats(stats_);
    ui_->end(current_.drawCalls, current_.triangles);
}

void RenderCore::updateStats(Engine& engine) {
    const Clock::time_point now = Clock::now();
    if (lastPresent_) {
        const double ms = std::chrono::duration<double, std::milli>(now - *lastPresent_).count();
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
    surface_->swap();
    pacer_.frameQueued();
    last_ = current_;
    sceneDrawn_ = false;
}

bool RenderCore::screenshot(Engine& engine, const std::string& path, std::string& error) {
    // Draw the current state again into the back buffer and read it before any swap: what
    // a window's back buffer holds after a swap is undefined.
    const RenderCounters kept = last_;
    const auto keptPresent = lastPresent_;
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
