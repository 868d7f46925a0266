#pragma once
// Where the renderer's frames go: a window's OpenGL ES 3.0 context. The renderer owns it
// and frees its own GL objects first.
namespace platform {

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
};

} // namespace platform
