// The window shell: an SDL2 window (or SDL's offscreen surface) with an OpenGL ES 3.0
// context, the renderer installed as an engine system, and the event pump that feeds the
// engine's input (keys, mouse as pointer and touch 0, fingers, gamepads, accelerometer).
#include "platform/sdl/SdlDisplay.hpp"

#include "platform/Engine.hpp"
#include "platform/Services.hpp"
#include "platform/render/RenderCore.hpp"
#include "platform/sdl/SdlInput.hpp"
#include "platform/sdl/SdlWindow.hpp"

#include <SDL.h>

#include <memory>

namespace platform {
namespace {

// The renderer's place in the frame: the 3D view after late update, the 2D layers and
// the swap after the GUI passes.
class RenderSystem : public EngineSystem {
public:
    RenderSystem(std::shared_ptr<RenderCore> core, Engine& engine) : core_(std::move(core)), engine_(engine) {}
    void render() override { core_->drawScene(engine_); }
    void present() override {
        core_->drawLayers(engine_);
        core_->finishFrame();
    }
    void afterSceneLoad() override { core_->releaseUnused(); }

private:
    std::shared_ptr<RenderCore> core_;
    Engine& engine_;
};

class SdlDisplay : public Display {
public:
    // The core owns the window and outlives this display while the render system holds it.
    SdlDisplay(std::shared_ptr<RenderCore> core, SdlWindow& window)
        : core_(std::move(core)), window_(window), input_(window, *core_) {}
    ~SdlDisplay() override { input_.close(); }

    bool pumpEvents(Engine& engine) override {
        window_.finishOpening();
        return input_.pump(engine);
    }
    bool screenshot(const std::string& path, std::string& error) override {
        return core_->screenshot(Engine::current(), path, error);
    }
    std::optional<RenderCounters> counters() const override { return core_->lastCounters(); }
    std::optional<std::chrono::steady_clock::time_point> cardShown() const override { return core_->cardShown(); }
    bool suspended() const override { return input_.suspended(); }
    void resize(int width, int height) override { window_.resize(width, height); }
    // Queued as the window system would send it; the next pump delivers it.
    void simulateFocus(bool focused) override {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.windowID = window_.id();
        ev.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&ev);
    }

private:
    std::shared_ptr<RenderCore> core_;
    SdlWindow& window_;
    SdlInput input_;
};

} // namespace

std::unique_ptr<Display> createSdlDisplay(Engine& engine, const DisplayOptions& options, std::string& error) {
    auto window = SdlWindow::open(options, error);
    if (!window) return nullptr;
    SdlWindow& w = *window;
    auto core = RenderCore::create(std::move(window), options, error);
    if (!core) return nullptr;
    engine.addSystem(std::make_unique<RenderSystem>(core, engine));
    if (!options.offscreen) {
        UrlOpener::setHandler([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
        Clipboard::setHandler([](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
    }
    auto display = std::make_unique<SdlDisplay>(core, w);
    core->updateScreenSize(engine);
    return display;
}

} // namespace platform
