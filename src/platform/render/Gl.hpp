#pragma once
// Thin RAII owners of OpenGL ES 3.0 objects and shader building. Only the renderer
// includes this.
#include <GLES3/gl3.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <utility>

namespace platform::gl {

// One owner per GL object kind; moves transfer ownership, destruction deletes.
template <void (*Delete)(GLuint)>
class Handle {
public:
    Handle() = default;
    explicit Handle(GLuint id) : id_(id) {}
    Handle(Handle&& o) noexcept : id_(std::exchange(o.id_, 0)) {}
    Handle& operator=(Handle&& o) noexcept {
        if (this != &o) {
            reset();
            id_ = std::exchange(o.id_, 0);
        }
        return *this;
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    void reset() {
        if (id_) Delete(id_);
        id_ = 0;
    }
    GLuint get() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    GLuint id_ = 0;
};

void deleteBuffer(GLuint id);
void deleteVertexArray(GLuint id);
void deleteTexture(GLuint id);
void deleteFramebuffer(GLuint id);
void deleteProgram(GLuint id);

using Buffer = Handle<deleteBuffer>;
using VertexArray = Handle<deleteVertexArray>;
using Texture = Handle<deleteTexture>;
using Framebuffer = Handle<deleteFramebuffer>;
using Program = Handle<deleteProgram>;

Buffer makeBuffer();
VertexArray makeVertexArray();
Texture makeTexture();
Framebuffer makeFramebuffer();

// Two threads with contexts in one share group taking turns at GL. Mesa's llvmpipe, while a
// context binds a texture, maps a buffer or shows a window, looks through the draws every
// other context has queued, with nothing to stop that context's thread changing them at the
// same moment (a crash now and then). So only one thread issues GL calls at a time: the main
// thread holds its turn for good and lets the other thread have one between its draws, and
// gives it up whenever it waits for that thread. Waiting on a fence needs no turn.
class Turns {
public:
    // The main thread: takes its turn, until release().
    void hold();
    void release();
    bool held() const { return held_; }
    // The main thread, between GL calls: where the other thread waits for a turn, it has it
    // before this returns. Cheap when nobody waits.
    void letOthers() {
        if (held_ && waiting_.load(std::memory_order_acquire) > 0) handOver();
    }
    // The other thread: its turn for as long as this lives.
    class Taken {
    public:
        explicit Taken(Turns& turns);
        ~Taken();
        Taken(const Taken&) = delete;
        Taken& operator=(const Taken&) = delete;

    private:
        Turns& turns_;
    };

private:
    void handOver();
    std::mutex mutex_;
    std::atomic<int> waiting_{0};
    bool held_ = false; // by the main thread
};

// Keeps the driver at most one frame behind the frame just queued. A software driver
// (Mesa's llvmpipe) hands each flushed frame to its raster threads and goes on binning the
// next; every queued frame holds its triangle bins (8-10 MB for a level at 1280x720) and
// nothing else bounds how many pile up when the raster threads fall behind (hundreds of MB
// in a level). After each frame, frameQueued() waits until the frame before it is drawn: the
// raster threads still have this frame to work on meanwhile. The renderer may wait for that
// earlier, with previousDrawn(), at a point in the next frame where the wait is short and the
// bins of both frames would otherwise pile up. The context must be current.
class FramePacer {
public:
    FramePacer() = default;
    FramePacer(const FramePacer&) = delete;
    FramePacer& operator=(const FramePacer&) = delete;
    ~FramePacer();
    void frameQueued();
    // Waits until the frame before the one being drawn is drawn (at once when it is, or when
    // there is none).
    void previousDrawn();
    // Where another thread shares the GL (see Turns): the renderer lets it have a turn
    // between its draws.
    void takeTurnsWith(Turns* turns) { turns_ = turns; }
    void betweenDraws() {
        if (turns_) turns_->letOthers();
    }

private:
    void wait(GLsync frame);
    GLsync last_ = nullptr;
    Turns* turns_ = nullptr;
};

// Points the bound vertex array's attributes into the bound array buffer: 0 position
// (3 floats), 1 normal (packed 10:10:10:2), 2 colour (4 bytes), 3 uv (2 floats; offset < 0:
// none, the shader reads 0), and readies 4-7 for one world matrix per instance.
void pointVertexAttributes(GLsizei stride, std::size_t position, std::size_t normal, std::size_t color, long uv);

// Compiles and links "#version 300 es" + defines + the sources; an empty program and the
// compiler's log in `error` on failure. Attribute locations are fixed by the sources.
Program buildProgram(const std::string& defines, const char* vertexSource, const char* fragmentSource,
                     std::string& error);

} // namespace platform::gl
