#pragma once
// Where the renderer's frames go: a window's OpenGL ES 3.0 context. The renderer owns it
// and frees its own GL objects first.
namespace platform {

namespace gl {
class Turns;
}

class GlSurface {
public:
    virtual ~GlSurface() = default;
    // Makes the context current on this thread (cheap when it already is).
    virtual void makeCurrent() = 0;
    // The drawable's size in pixels, at least 1 by 1.
    virtual void drawableSize(int& width, int& height) const = 0;
    virtual void swap() = 0;
    // Shows a picture drawn before the first frame (the loading card): what opening leaves
    // for after the first frame still waits for that frame.
    virtual void swapEarly() { swap(); }
    // The framebuffer this frame is drawn into: 0, the window's own, unless the surface shows
    // its frames from offscreen targets (then a swap hands the target over).
    virtual unsigned frameBuffer() { return 0; }
    // Where a thread of the surface's own shows the frames handed over: its turns at GL,
    // which the renderer lets it have between its draws.
    virtual gl::Turns* turns() { return nullptr; }
};

} // namespace platform
