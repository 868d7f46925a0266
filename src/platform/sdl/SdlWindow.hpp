#pragma once
// An SDL2 window (or SDL's offscreen surface) with an OpenGL ES 3.0 context current on the
// main thread. Opening it starts SDL video with the hints the game's input relies on;
// closing it frees the context, then the window, then SDL video. Under X the frames are drawn
// into offscreen targets and, once the first is up, shown from a thread of its own (Presenter).
#include "platform/Display.hpp"
#include "platform/render/GlSurface.hpp"
#include "platform/sdl/Presenter.hpp"

#include <memory>
#include <string>

struct SDL_Window;

namespace platform {

class SdlWindow : public GlSurface {
public:
    // nullptr and an error text when there is no display or no GL ES context.
    static std::unique_ptr<SdlWindow> open(const DisplayOptions& options, std::string& error);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void makeCurrent() override;
    void drawableSize(int& width, int& height) const override;
    void swap() override;
    void swapEarly() override;
    unsigned frameBuffer() override;
    gl::Turns* turns() override { return presenter_ ? presenter_->turns() : nullptr; }

    // The window's size in screen coordinates (mouse events use these).
    void windowSize(int& width, int& height) const;
    void resize(int width, int height);
    void toggleFullscreen(); // desktop fullscreen and back; offscreen surfaces stay as they are
    // Once a frame has been shown: what opening left for after the first frame (see below).
    void finishOpening();
    unsigned id() const;     // the window id SDL's window events carry

private:
    SdlWindow() = default;
    bool start(const DisplayOptions& options, std::string& error);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool videoStarted_ = false;
    bool offscreen_ = false;
    // A fullscreen start shows its first frame in a borderless window the size of the
    // desktop, and asks for fullscreen after that frame: SDL waits up to 100 ms for the window
    // manager to answer (all of it where there is none), and the first frame need not wait.
    bool fullscreenAfterFirstFrame_ = false;
    bool shown_ = false; // a frame has been swapped in
    std::unique_ptr<Presenter> presenter_; // under X: frames drawn into targets, shown from a thread
};

} // namespace platform
