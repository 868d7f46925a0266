#include "platform/sdl/Presenter.hpp"

#include "platform/Log.hpp"

#include <SDL.h>

namespace platform {

namespace {

// One triangle over the whole window, reading the frame's target texel by texel (nearest: the
// sizes match but for a frame or two of a resize).
const char* copyVertex = R"(
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
const char* copyFragment = R"(
precision mediump float;
uniform sampler2D uFrame;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uFrame, vUv).rgb, 1.0); }
)";

gl::Program buildCopy() {
    std::string error;
    gl::Program p = gl::buildProgram("", copyVertex, copyFragment, error);
    if (!p) Debug::logError("Presenter: " + error);
    return p;
}

} // namespace

Presenter::Presenter(SDL_Window* window, void* gameContext, int swapInterval)
    : window_(window), gameContext_(gameContext), swapInterval_(swapInterval) {}

Presenter::~Presenter() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        // The thread's last swaps and its context's release take turns of their own.
        turns_.release();
        thread_.join();
    }
    // The targets go with the members, the game's context still current.
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool Presenter::startThread(std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    context_ = SDL_GL_CreateContext(window_);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // The game's context stays current on the window too; from now on it draws into the
    // targets, and only the thread's context into the window.
    const bool back = SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gameContext_)) == 0;
    if (!context_ || !back) {
        error = std::string(context_ ? "the game's context cannot be made current again: " : "no second context: ") +
                SDL_GetError();
        if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(std::exchange(context_, nullptr)));
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gameContext_));
        return false;
    }
    // From here on the game's thread holds its turn at GL but where it lets the thread have one.
    turns_.hold();
    thread_ = std::thread([this] { run(); });
    return true;
}

GLuint Presenter::frameBuffer(int width, int height) {
    takeBack();
    if (!thread_.joinable()) return 0; // the window's own
    if (drawing_ < 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        waitUntil(lock, [&] {
            for (bool f : free_)
                if (f) return true;
            return failed_;
        });
        if (failed_) {
            lock.unlock();
            takeBack();
            return 0;
        }
        for (int i = 0; i < targetCount; ++i)
            if (free_[i]) {
                drawing_ = i;
                free_[i] = false;
                break;
            }
    }
    Target& t = targets_[drawing_];
    if (depthWidth_ != width || depthHeight_ != height) {
        if (!depth_) glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        depthWidth_ = width;
        depthHeight_ = height;
    }
    if (!t.fbo || t.width != width || t.height != height) {
        // No frame is queued from this target: the thread does not read it now.
        t.color = gl::makeTexture();
        glBindTexture(GL_TEXTURE_2D, t.color.get());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (!t.fbo) t.fbo = gl::makeFramebuffer();
        t.width = width;
        t.height = height;
    }
    // The depth buffer is attached anew each frame: another target may have had it resized.
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color.get(), 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    return t.fbo.get();
}

void Presenter::present() {
    if (drawing_ < 0) {
        // Drawn into the window itself (or nothing drawn while the thread shows the frames).
        if (!thread_.joinable()) SDL_GL_SwapWindow(window_);
        return;
    }
    const int drawn = std::exchange(drawing_, -1);
    // The thread's swap of the frame before waits for all the GL work queued by then: the rest
    // of this frame goes to the driver once that one is shown (it was binned meanwhile).
    drain();
    if (takeBack()) return; // the thread never ran: this one frame is not shown
    const Frame frame{drawn, glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)};
    glFlush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(frame);
    }
    changed_.notify_all();
}

bool Presenter::takeBack() {
    if (!thread_.joinable()) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failed_) return false;
        // What was queued for the thread is dropped; this thread shows the frames from now on.
        for (const Frame& f : queued_) glDeleteSync(f.drawn);
        queued_.clear();
    }
    for (bool& f : free_) f = true;
    drawing_ = -1;
    turns_.release();
    thread_.join();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(std::exchange(context_, nullptr)));
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gameContext_));
    return true;
}

void Presenter::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    waitUntil(lock, [&] { return failed_ || (queued_.empty() && !showing_); });
}

template <class Done>
void Presenter::waitUntil(std::unique_lock<std::mutex>& lock, Done done) {
    if (done()) return;
    // The thread may be waiting for a turn to show a frame: it has one while this waits. The
    // turn is taken back with the presenter's own lock let go (the thread takes them the other
    // way round).
    const bool held = turns_.held();
    if (held) turns_.release();
    changed_.wait(lock, done);
    if (held) {
        lock.unlock();
        turns_.hold();
        lock.lock();
    }
}

void Presenter::run() {
    // SDL keeps this thread's current window, context and error in storage of its own, which
    // only its own threads free when they end.
    struct SdlThreadStorage {
        ~SdlThreadStorage() { SDL_TLSCleanup(); }
    } storage;
    bool current = false;
    {
        gl::Turns::Taken turn(turns_);
        current = SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) == 0;
        if (current) {
            SDL_GL_SetSwapInterval(swapInterval_);
            copy_ = buildCopy();
            copyVao_ = gl::makeVertexArray();
        }
    }
    if (!current) {
        Debug::logError(std::string("Presenter: its context cannot be made current, frames are shown from the main thread: ") +
                        SDL_GetError());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            failed_ = true;
        }
        changed_.notify_all();
        return;
    }
    for (;;) {
        Frame frame{};
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
            if (queued_.empty()) break;
            frame = queued_.front();
            queued_.pop_front();
            showing_ = true;
        }
        // Waiting on a fence looks at no queued draws: it takes no turn. The copy and the swap
        // do, between the game's draws.
        glClientWaitSync(frame.drawn, 0, 1000000000ull);
        GLsync copied = nullptr;
        {
            gl::Turns::Taken turn(turns_);
            glDeleteSync(frame.drawn);
            copy(targets_[frame.target]);
            copied = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            glFlush();
        }
        // The target is free once the copy is drawn, before the swap hands the window's
        // picture to X.
        glClientWaitSync(copied, 0, 1000000000ull);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            free_[frame.target] = true;
        }
        changed_.notify_all();
        {
            gl::Turns::Taken turn(turns_);
            glDeleteSync(copied);
            SDL_GL_SwapWindow(window_);
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            showing_ = false;
        }
        changed_.notify_all();
    }
    gl::Turns::Taken turn(turns_);
    copy_.reset();
    copyVao_.reset();
    SDL_GL_MakeCurrent(window_, nullptr);
}

void Presenter::copy(const Target& target) {
    glUseProgram(copy_.get());
    glBindVertexArray(copyVao_.get());
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target.color.get());
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

} // namespace platform
