#pragma once
// Thin RAII owners of OpenGL ES 3.0 objects and shader building. Only the renderer
// includes this.
#include <GLES3/gl3.h>

#include <cstddef>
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

private:
    void wait(GLsync frame);
    GLsync last_ = nullptr;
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
