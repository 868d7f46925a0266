#pragma once
// Shows a window's frames from a thread of its own.
//
// A software GL (Mesa's llvmpipe) makes a window's swap wait until every frame queued so far is
// drawn, so a game that draws and swaps on one thread never bins its next frame while the raster
// threads finish the one before: under X the window's frame is the main thread's time plus the
// raster threads' tail plus the copy to the screen, one after the other. Once the first frame is
// up, a thread with a second context on the window (sharing the game's textures) takes the
// frames over: the game draws each frame into an offscreen target, handing it over queues it and
// returns at once, and the thread waits until the frame is drawn, copies it into the window and
// swaps while the game draws the next. Until then (the loading card, the first frame), or where
// a second context cannot be had, the game draws into the window and swaps itself: nothing is
// made or compiled for the thread before the first frame is shown.
//
// The two threads take turns at GL (see gl::Turns): the copy's and the swap's turns come
// between the game's draws, and waiting for a frame to be drawn takes none.
//
// Two targets, sharing one depth buffer: one being drawn while the other is copied. A target is
// free again as soon as its copy is drawn (before the swap hands the picture to X), and the last
// of a frame goes to the driver once the one before is shown: the game runs at most a frame
// ahead of the window.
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

    // The framebuffer this frame is drawn into: the window's own (0) until the thread runs,
    // then a target of width x height pixels (made or resized to that); the same one until
    // present().
    GLuint frameBuffer(int width, int height);
    // Shows the frame drawn into frameBuffer(): hands it to the thread, or swaps here.
    void present();
    // Starts the thread; false and a reason when a second context cannot be had (frames are
    // then swapped on this thread).
    bool startThread(std::string& error);
    // Waits until every frame handed over is in the window.
    void drain();
    bool threaded() const { return thread_.joinable(); }
    // The turns at GL the game's thread lets the presenter's have, while it runs.
    gl::Turns* turns() { return threaded() ? &turns_ : nullptr; }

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
    // Where the thread could not take its context: ends it, frames are drawn into the window
    // and shown from here again, and true.
    bool takeBack();
    // On the thread: draws the target into the window's framebuffer.
    void copy(const Target& target);
    // Waits on `changed_` until `done`, the game's turn at GL given up meanwhile.
    template <class Done>
    void waitUntil(std::unique_lock<std::mutex>& lock, Done done);

    SDL_Window* window_;
    void* gameContext_;
    int swapInterval_;
    void* context_ = nullptr; // the presenter's own, current on its thread

    static constexpr int targetCount = 2;
    Target targets_[targetCount];
    GLuint depth_ = 0; // one depth buffer serves every target: it is only used while a frame is drawn
    int depthWidth_ = 0, depthHeight_ = 0;
    int drawing_ = -1;
    // The copy's program and vertex array, made and used on the presenter's thread.
    gl::Program copy_;
    gl::VertexArray copyVao_;

    gl::Turns turns_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Frame> queued_;
    bool free_[targetCount] = {true, true};
    bool showing_ = false; // the thread is showing a frame it took off the queue
    bool stopping_ = false;
    bool failed_ = false; // the thread could not take its context: present() takes over
    std::thread thread_;
};

} // namespace platform
