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
        thread_.join();
    }
    for (Target& t : targets_) {
        t.fbo.reset();
        t.color.reset();
    }
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    copy_.reset();
    copyVao_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

bool Presenter::startThread(std::string& error) {
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    context_ = SDL_GL_CreateContext(window_);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // The game's context stays current on the window too: it never draws into the window's
    // own framebuffer, the thread's context does.
    const bool back = SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gameContext_)) == 0;
    if (!context_ || !back) {
        error = std::string(context_ ? "the game's context cannot be made current again: " : "no second context: ") +
                SDL_GetError();
        if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(std::exchange(context_, nullptr)));
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gameContext_));
        return false;
    }
    copy_.reset();
    copyVao_.reset();
    thread_ = std::thread([this] { run(); });
    return true;
}

GLuint Presenter::frameBuffer(int width, int height) {
    if (drawing_ < 0) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] {
            for (bool f : free_)
                if (f) return true;
            return failed_;
        });
        if (failed_) {
            lock.unlock();
            takeBack();
            lock.lock();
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
    if (drawing_ < 0) return; // nothing was drawn
    const int drawn = std::exchange(drawing_, -1);
    takeBack();
    if (!thread_.joinable()) {
        if (!copy_) copy_ = buildCopy();
        if (!copyVao_) copyVao_ = gl::makeVertexArray();
        glUseProgram(copy_.get());
        glBindVertexArray(copyVao_.get());
        copy(targets_[drawn]);
        SDL_GL_SwapWindow(window_);
        std::lock_guard<std::mutex> lock(mutex_);
        free_[drawn] = true;
        return;
    }
    // The thread's swap of the frame before waits for all the GL work queued by then: this
    // frame goes to the driver once that one is shown (it was binned meanwhile).
    drain();
    const Frame frame{drawn, glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)};
    // Flushed before the thread's context waits on the fence: what it waits for is queued.
    glFlush();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        queued_.push_back(frame);
    }
    changed_.notify_all();
}

void Presenter::takeBack() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failed_) return;
        // What was queued for the thread is dropped; this thread shows the frames from now on.
        for (const Frame& f : queued_) {
            glDeleteSync(f.drawn);
            free_[f.target] = true;
        }
        queued_.clear();
    }
    thread_.join();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(std::exchange(context_, nullptr)));
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gameContext_));
}

void Presenter::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || (queued_.empty() && !showing_); });
}

void Presenter::run() {
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
        Debug::logError(std::string("Presenter: its context cannot be made current, frames are shown from the main thread: ") +
                        SDL_GetError());
        {
            std::lock_guard<std::mutex> lock(mutex_);
            failed_ = true;
        }
        changed_.notify_all();
        return;
    }
    SDL_GL_SetSwapInterval(swapInterval_);
    gl::Program program = buildCopy();
    gl::VertexArray vao = gl::makeVertexArray();
    glUseProgram(program.get());
    glBindVertexArray(vao.get());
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
        // The frame's commands are queued; this context's copy goes after them.
        glWaitSync(frame.drawn, 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(frame.drawn);
        copy(targets_[frame.target]);
        // The target is free once the copy is drawn, before the swap hands the window's
        // picture to X.
        GLsync copied = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glClientWaitSync(copied, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
        glDeleteSync(copied);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            free_[frame.target] = true;
        }
        changed_.notify_all();
        SDL_GL_SwapWindow(window_);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            showing_ = false;
        }
        changed_.notify_all();
    }
    program.reset();
    vao.reset();
    SDL_GL_MakeCurrent(window_, nullptr);
}

void Presenter::copy(const Target& target) {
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
