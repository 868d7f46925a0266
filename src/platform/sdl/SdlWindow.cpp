#include "platform/sdl/SdlWindow.hpp"

#include "platform/sdl/SdlDrivers.hpp"

#include <SDL.h>

#include "platform/Log.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// SDL's video start readies text input, which the game never uses (it types no text), and two
// parts of that are slow where nobody set them up: over the session bus it looks for an input
// method, and where no bus runs libdbus starts one for it (a fork and exec of dbus-launch, and
// a daemon left behind where that is installed); and Xlib reads the locale's whole compose
// table (thousands of lines for en_US.UTF-8). Together 10-20 ms of opening a window under a bare
// X server. While video starts, and only where the player has not set them, the bus address
// is one that cannot be reached and the compose table is empty; both are unset again after,
// so what the game opens (a browser) finds its own.
bool startVideo(bool offscreen) {
    struct Unset {
        const char* name;
        const char* whileStarting;
        bool set = false;
    };
    Unset vars[] = {{"DBUS_SESSION_BUS_ADDRESS", "disabled:"}, {"XCOMPOSEFILE", "/dev/null"}};
    for (Unset& v : vars)
        if (!offscreen && !std::getenv(v.name)) v.set = ::setenv(v.name, v.whileStarting, 0) == 0;
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    for (const Unset& v : vars)
        if (v.set) ::unsetenv(v.name);
    return started;
}

} // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const DisplayOptions& options, std::string& error) {
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    if (!window->start(options, error)) return nullptr;
    return window;
}

bool SdlWindow::start(const DisplayOptions& o, std::string& error) {
    offscreen_ = o.offscreen;
    if (o.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Real touches come from finger events; the mouse must not invent fingers of its own.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_ACCELEROMETER_AS_JOYSTICK, "0");
    // A window nobody can see is no window: where no display answers, say so and open none.
    if (!o.offscreen && !chooseVideoDrivers()) {
        error = noDisplayFound;
        return false;
    }
    if (!startVideo(o.offscreen)) {
        error = o.offscreen ? std::string("cannot start SDL video: ") + SDL_GetError() : noDisplayFound;
        return false;
    }
    videoStarted_ = true;
    if (!o.offscreen && invisibleVideoDriver(SDL_GetCurrentVideoDriver())) {
        error = noDisplayFound;
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (!o.offscreen) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Rect at{int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), o.width, o.height};
    if (o.fullscreen && !o.offscreen && SDL_GetDisplayBounds(0, &at) == 0) {
        flags |= SDL_WINDOW_BORDERLESS;
        fullscreenAfterFirstFrame_ = true;
    } else if (o.fullscreen && !o.offscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window_ = SDL_CreateWindow("Timber Haul", at.x, at.y, at.w, at.h, flags);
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
    // Adaptive vsync where the driver has it; offscreen frames never wait.
    if (o.offscreen || !o.vsync) SDL_GL_SetSwapInterval(0);
    else if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    // Offscreen frames already overlap (nothing waits for a swap there); elsewhere a second
    // context is X's alone to have for sure.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!o.offscreen && driver && std::strcmp(driver, "x11") == 0) presenter_ = std::make_unique<Presenter>(window_, context_, SDL_GL_GetSwapInterval());
    return true;
}

SdlWindow::~SdlWindow() {
    if (presenter_) {
        makeCurrent();
        presenter_.reset();
    }
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::makeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void SdlWindow::drawableSize(int& w, int& h) const {
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
    w = std::max(w, 1);
    h = std::max(h, 1);
}

void SdlWindow::swap() {
    swapEarly();
    // The presenter's thread starts once the first frame is up: opening never waits for it.
    if (presenter_ && !shown_) {
        std::string error;
        if (!presenter_->startThread(error)) Debug::log("Frames are shown from the main thread: " + error);
    }
    shown_ = true;
}

unsigned SdlWindow::frameBuffer() {
    if (!presenter_) return 0;
    int w = 0, h = 0;
    drawableSize(w, h);
    return presenter_->frameBuffer(w, h);
}

void SdlWindow::swapEarly() {
    if (presenter_) presenter_->present();
    else SDL_GL_SwapWindow(window_);
}

void SdlWindow::finishOpening() {
    if (!shown_ || !fullscreenAfterFirstFrame_) return;
    fullscreenAfterFirstFrame_ = false;
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

void SdlWindow::resize(int w, int h) { SDL_SetWindowSize(window_, w, h); }

void SdlWindow::toggleFullscreen() {
    if (offscreen_) return;
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

unsigned SdlWindow::id() const { return SDL_GetWindowID(window_); }

} // namespace platform
