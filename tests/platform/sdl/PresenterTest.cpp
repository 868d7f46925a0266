// Frames reach the window: drawn into it and swapped on the game's thread before the presenter's
// thread runs, drawn into the presenter's targets and shown from that thread after, the last
// frame handed over last.
#include "platform/sdl/Presenter.hpp"
#include "support/XServer.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

namespace {
using namespace testing_support;
using platform::Presenter;

// A window with an OpenGL ES 3.0 context, current here, on an X server of the test's own; SDL
// video is stopped and the display put back with it.
class XWindow {
public:
    XWindow(int width, int height) {
        if (x_.display().empty()) {
            skipped = "Xvfb did not start";
            return;
        }
        if (const char* d = std::getenv("DISPLAY")) savedDisplay_ = d;
        ::setenv("DISPLAY", x_.display().c_str(), 1);
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            skipped = std::string("no X video: ") + SDL_GetError();
            return;
        }
        videoStarted_ = true;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        window = SDL_CreateWindow("presenter test", 0, 0, width, height, SDL_WINDOW_OPENGL);
        if (window) context = SDL_GL_CreateContext(window);
    }
    ~XWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        if (savedDisplay_) ::setenv("DISPLAY", savedDisplay_->c_str(), 1);
        else ::unsetenv("DISPLAY");
    }
    XWindow(const XWindow&) = delete;
    XWindow& operator=(const XWindow&) = delete;

    std::string skipped;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

private:
    XServer x_;
    std::optional<std::string> savedDisplay_;
    bool videoStarted_ = false;
};

// RGBA bytes packed as 0xRRGGBBAA.
std::uint32_t rgba(int r, int g, int b) { return std::uint32_t(r) << 24 | std::uint32_t(g) << 16 | std::uint32_t(b) << 8 | 0xffu; }

// What the window's own framebuffer holds at (x, y), read through the game's context.
std::uint32_t windowPixel(int x, int y) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    unsigned char p[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return rgba(p[0], p[1], p[2]);
}

// One frame of a single colour, drawn into the presenter's target and handed over.
void showColor(Presenter& presenter, int width, int height, int r, int g, int b) {
    glBindFramebuffer(GL_FRAMEBUFFER, presenter.frameBuffer(width, height));
    glViewport(0, 0, width, height);
    glClearColor(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    presenter.present();
}

TEST(Presenter, FramesReachTheWindowInOrderFromEitherThread) {
    constexpr int w = 64, h = 48;
    XWindow win(w, h);
    if (!win.skipped.empty()) GTEST_SKIP() << win.skipped;
    ASSERT_TRUE(win.context) << SDL_GetError();
    {
        Presenter presenter(win.window, win.context, 0);
        EXPECT_EQ(presenter.frameBuffer(w, h), 0u) << "the window's own until the thread runs";
        showColor(presenter, w, h, 255, 0, 0);
        EXPECT_EQ(windowPixel(w / 2, h / 2), rgba(255, 0, 0)) << "drawn and swapped on this thread";

        std::string error;
        ASSERT_TRUE(presenter.startThread(error)) << error;
        EXPECT_NE(presenter.frameBuffer(w, h), 0u) << "a target once the thread runs";
        presenter.present();
        // More frames than targets, each its own colour: the window ends on the last one.
        for (int i = 0; i < 12; ++i) showColor(presenter, w, h, 20 * i, 255, 0);
        showColor(presenter, w, h, 0, 0, 255);
        presenter.drain();
        EXPECT_EQ(windowPixel(w / 2, h / 2), rgba(0, 0, 255)) << "the last frame handed over is the one shown";

        // A frame drawn at another size (the window being resized) fills the window.
        showColor(presenter, w / 2, h / 2, 0, 255, 0);
        presenter.drain();
        EXPECT_EQ(windowPixel(1, 1), rgba(0, 255, 0));
        EXPECT_EQ(windowPixel(w - 2, h - 2), rgba(0, 255, 0));
    }
    // The presenter gone, the game's context draws into the window itself again.
    EXPECT_EQ(SDL_GL_GetCurrentContext(), win.context);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(1.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(windowPixel(w / 2, h / 2), rgba(255, 255, 0));
}

} // namespace
