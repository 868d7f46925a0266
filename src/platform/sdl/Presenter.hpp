#pragma once
// Shows a window's frames from a thread of its own.
//
// A software GL (Mesa's llvmpipe) makes a window's swap wait until every frame queued so far is
// drawn, so a game that draws and swaps on one thread never bins its next frame while the raster
// threads finish the one before: under X the window's frame is the main thread's time plus the
// raster threads' tail plus the copy to the screen, one after the other. Here the game draws each
// frame into an offscreen target (with a depth buffer of its own: the window has none). Once the
// first frame is up, a thread with a second context on the window (sharing the game's textures)
// takes the frames over: handing one over queues it and returns at once with the other target,
// and the thread copies the frame into the window and swaps. The game's context stays current on
// the window but never draws into the window's own framebuffer. Until the thread runs, or where
// a second context cannot be had, the game's context copies and swaps itself.
//
// Two targets: one being drawn while the other is copied. A target is free again as soon as its
// copy is drawn (before the swap hands the picture to X), so the game waits only when it runs
// more than a frame ahead of the raster threads; a third target would save ~5% of the frame for
// another 3.5 MB at 1280x720, and a display that paces the swaps paces the game.
#include "platform/render/Gl.hpp"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

struct SDL_Window;

namespace platform {

class Presenter {
public:
    // For `window`, whose context `gameContext` is current on this thread; nothing is made yet.
    Presenter(SDL_Window* window, void* gameContext, int swapInterval);
    // With the game's context current: the thread ends after the frames handed over are shown,
    // and the game's context is current on the window again.
    ~Presenter();
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    // The framebuffer this frame is drawn into, width x height pixels (a target is made or
    // resized to that); the same one until present().
    GLuint frameBuffer(int width, int height);
    // Shows the frame drawn into frameBuffer(): hands it to the thread, or before the thread
    // runs copies it into the window and swaps here.
    void present();
    // Starts the thread; false and a reason when a second context cannot be had (frames are
    // then swapped on this thread).
    bool startThread(std::string& error);
    // Waits until every frame handed over is in the window.
    void drain();
    bool threaded() const { return thread_.joinable(); }

private:
    struct Target {
        gl::Framebuffer fbo;
        gl::Texture color;
        int width = 0, height = 0;
    };
    struct Frame {
        int target;
        GLsync drawn;
    };
    void run();
    // Where the thread could not take its context: ends it, and frames are shown from here.
    void takeBack();
    // Draws the target into the window's framebuffer, with a copy program bound.
    void copy(const Target& target);

    SDL_Window* window_;
    void* gameContext_;
    int swapInterval_;
    void* context_ = nullptr; // the presenter's own, current on its thread

    static constexpr int targetCount = 2;
    Target targets_[targetCount];
    GLuint depth_ = 0; // one depth buffer serves every target: it is only used while a frame is drawn
    int depthWidth_ = 0, depthHeight_ = 0;
    int drawing_ = -1;
    // The copy's program and vertex array in the game's context, until the thread takes over.
    gl::Program copy_;
    gl::VertexArray copyVao_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Frame> queued_;
    bool free_[targetCount] = {true, true};
    bool showing_ = false; // the thread is copying a frame it took off the queue
    bool stopping_ = false;
    bool failed_ = false; // the thread could not take its context: present() takes over
    std::thread thread_;
};

} // namespace platform
