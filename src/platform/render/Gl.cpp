/*
 * Makes and deletes GL objects, shares GL between two threads, paces frames with fences, lays out
 * vertex attributes and builds shader programs. The make functions return owning handles whose
 * destructors call the delete functions, so a context must be current when a handle dies. In Turns
 * one mutex is the turn and a counter shows that the other thread wants it. FramePacer holds at
 * most one fence between calls, that of the last frame queued.
 */
#include "platform/render/Gl.hpp"

#include <thread>
#include <vector>

namespace platform::gl {

// These give GL's delete calls the one signature Handle takes as its template argument.
void deleteBuffer(GLuint id) { glDeleteBuffers(1, &id); }
void deleteVertexArray(GLuint id) { glDeleteVertexArrays(1, &id); }
void deleteTexture(GLuint id) { glDeleteTextures(1, &id); }
void deleteFramebuffer(GLuint id) { glDeleteFramebuffers(1, &id); }
void deleteProgram(GLuint id) { glDeleteProgram(id); }

Buffer makeBuffer() {
    GLuint id = 0;
    glGenBuffers(1, &id);
    return Buffer(id);
}
VertexArray makeVertexArray() {
    GLuint id = 0;
    glGenVertexArrays(1, &id);
    return VertexArray(id);
}
Texture makeTexture() {
    GLuint id = 0;
    glGenTextures(1, &id);
    return Texture(id);
}
Framebuffer makeFramebuffer() {
    GLuint id = 0;
    glGenFramebuffers(1, &id);
    return Framebuffer(id);
}

void Turns::hold() {
    // Locking a std::mutex twice from one thread is undefined, so a repeated hold() does nothing.
    // held_ is a plain bool: only the main thread may touch it.
    if (held_) return;
    mutex_.lock();
    held_ = true;
}

void Turns::release() {
    if (!held_) return;
    held_ = false;
    mutex_.unlock();
}

void Turns::handOver() {
    mutex_.unlock();
    // The waiting thread counts itself out once it has the turn; then this one waits its
    // own turn again. The hand-over is a wake-up's length: a few microseconds.
    while (waiting_.load(std::memory_order_acquire) > 0) std::this_thread::yield();
    // Without the loop above, this thread could take the mutex again before the waiting one woke.
    mutex_.lock();
}

Turns::Taken::Taken(Turns& turns) : turns_(turns) {
    // Counted before locking, so that letOthers() sees the wait, and uncounted only with the mutex
    // in hand, which is what handOver() relies on.
    turns_.waiting_.fetch_add(1, std::memory_order_acq_rel);
    turns_.mutex_.lock();
    turns_.waiting_.fetch_sub(1, std::memory_order_acq_rel);
}

Turns::Taken::~Taken() { turns_.mutex_.unlock(); }

FramePacer::~FramePacer() {
    if (last_) glDeleteSync(last_);
}

void FramePacer::frameQueued() {
#ifndef __EMSCRIPTEN__ // the browser paces the frames, and WebGL waits on no fence
    // After frame 3 this stores fence 3 and waits for fence 2. On the first frame, or after
    // previousDrawn(), there is no older fence and no wait.
    GLsync previous = last_;
    last_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    wait(previous);
#endif
}

void FramePacer::previousDrawn() {
#ifndef __EMSCRIPTEN__
    // Taking the fence out keeps frameQueued() from waiting on it and deleting it a second time.
    wait(std::exchange(last_, nullptr));
#endif
}

void FramePacer::wait(GLsync frame) {
    if (!frame) return;
    // A frame's work takes milliseconds; a second means the driver is stuck, and then the
    // game goes on rather than hanging (the next frame waits again).
    constexpr GLuint64 patienceNs = 1000000000ull;
    glClientWaitSync(frame, GL_SYNC_FLUSH_COMMANDS_BIT, patienceNs);
    glDeleteSync(frame);
}

void pointVertexAttributes(GLsizei stride, std::size_t position, std::size_t normal, std::size_t color, long uv) {
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(position));
    glEnableVertexAttribArray(1);
    // Normalised: the packed integers reach the shader as -1 to 1, and the colour bytes below as 0
    // to 1.
    glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride, at(normal));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(color));
    if (uv >= 0) {
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(std::size_t(uv)));
    } else {
        glDisableVertexAttribArray(3);
    }
    // A matrix fills four locations, one per column, and divisor 1 moves them on once per
    // instance. Their pointers are not set here.
    for (GLuint k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(4 + k);
        glVertexAttribDivisor(4 + k, 1);
    }
}

namespace {

std::string infoLog(GLuint id, bool program) {
    GLint len = 0;
    program ? glGetProgramiv(id, GL_INFO_LOG_LENGTH, &len) : glGetShaderiv(id, GL_INFO_LOG_LENGTH, &len);
    // At least one zero byte, so an empty log still reads as an empty string.
    std::vector<char> text(std::size_t(len > 0 ? len : 1), '\0');
    program ? glGetProgramInfoLog(id, len, nullptr, text.data()) : glGetShaderInfoLog(id, len, nullptr, text.data());
    return text.data();
}

GLuint compile(GLenum kind, const std::string& defines, const char* source, std::string& error) {
    // The version line must come first, so the defines follow it. They should end with a newline,
    // since the source is joined straight on.
    const std::string header = "#version 300 es\nprecision highp float;\nprecision mediump sampler2DShadow;\n" + defines;
    const char* parts[] = {header.c_str(), source};
    const GLuint s = glCreateShader(kind);
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + infoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

Program buildProgram(const std::string& defines, const char* vs, const char* fs, std::string& error) {
    const GLuint v = compile(GL_VERTEX_SHADER, defines, vs, error);
    if (!v) return Program();
    const GLuint f = compile(GL_FRAGMENT_SHADER, defines, fs, error);
    if (!f) {
        glDeleteShader(v);
        return Program();
    }
    Program p(glCreateProgram());
    glAttachShader(p.get(), v);
    glAttachShader(p.get(), f);
    glLinkProgram(p.get());
    // Attached shaders are only marked for deletion and go with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.get(), GL_LINK_STATUS, &ok);
    if (!ok) {
        error = "link: " + infoLog(p.get(), true);
        return Program();
    }
    return p;
}

} // namespace platform::gl
