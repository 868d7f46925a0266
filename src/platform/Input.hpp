#pragma once
// Player input as a service. The window shell (or an automation script, or a test) injects
// events; components read the state of the current frame. Positions are screen pixels with
// the origin at the bottom left and y up.
#include <glm/glm.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class Key {
    None, Escape, Return, Space, Left, Right, Up, Down, LeftControl, RightControl,
    LeftShift, RightShift, LeftAlt, RightAlt, F3, F11, F12,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Count
};
Key keyFromName(std::string_view name); // "Escape", "A", ... ; Key::None when unknown

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // --- injection (window shell, scripts, tests) ---
    // A mouse (not a finger: fingers come through injectTouch).
    void injectPointerMove(glm::vec2 screenPos);
    void injectPointerButton(int button, bool down);
    void injectKey(Key key, bool down);
    void injectTouch(int fingerId, TouchPhase phase, glm::vec2 screenPos);
    void injectTilt(glm::vec3 acceleration); // in g, x to the right, y up, z out of the screen
    void injectAxis(const std::string& name, float value); // gamepad: overrides the keyboard ramp while nonzero

    // Called by the engine at the start of every frame, after the events of the frame were
    // injected: ramps the named axes by the frame's unscaled time.
    void beginFrame(float unscaledDelta);
    // Called at the end of every frame: this-frame edges are cleared, ended touches removed.
    void endFrame();

    // --- reading (components) ---
    glm::vec2 mousePosition() const { return pointer_; }
    bool getMouseButtonDown(int button) const;
    bool getMouseButtonUp(int button) const;
    bool getMouseButton(int button) const;
    // Button 0 of a real mouse went down / up this frame (the first finger also drives the
    // mouse button, as phones report it; the UI takes fingers from touches() instead).
    bool mouseDeviceDown() const { return mouseDown_; }
    bool mouseDeviceUp() const { return mouseUp_; }
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return int(touches_.size()); }
    // The finger touched down this frame, even if it lifted again in the same frame (a tap
    // quicker than a frame shows only its Ended phase in touches()).
    bool touchBeganThisFrame(int fingerId) const;
    bool getKey(Key key) const { return held_[idx(key)]; }
    bool getKeyDown(Key key) const { return down_[idx(key)]; }
    bool getKeyUp(Key key) const { return up_[idx(key)]; }
    bool backKeyUp() const { return getKeyUp(Key::Escape); }
    bool backKeyDown() const { return getKeyDown(Key::Escape); }
    float getAxis(std::string_view name) const;
    glm::vec3 acceleration() const { return tilt_; }

    // Axis tuning: units per second, as desktop engines ramp keyboard axes.
    float axisSensitivity = 3.0f;
    float axisGravity = 3.0f;

    // Set by the UI when the press of this frame landed on a button (so that game code
    // reading raw input can ignore it if it wants).
    bool pointerOverUi = false;

    // GUI rectangles (pixels, origin top left) of layers drawn above the UI, such as ad
    // creatives: a press inside one belongs to that layer and never reaches the UI below.
    // Kept up to date by the system that draws them; empty by default.
    struct Region {
        glm::vec2 min{0.0f}, max{0.0f}; // max excluded
    };
    std::vector<Region> overlayRegions;
    bool overOverlay(glm::vec2 guiPixel) const;

    void reset();

private:
    static int idx(Key k) { return int(k); }
    void setButton(int button, bool down);
    struct Axis {
        std::string name;
        Key negA, negB, posA, posB;
        float value = 0.0f;
        float external = 0.0f;
    };
    std::array<bool, int(Key::Count)> held_{}, down_{}, up_{};
    std::array<bool, 3> buttonHeld_{}, buttonDown_{}, buttonUp_{};
    bool mouseDown_ = false, mouseUp_ = false;
    glm::vec2 pointer_{0.0f};
    std::vector<Touch> touches_;
    std::vector<int> beganNow_; // fingers that touched down this frame (even if already lifted)
    glm::vec3 tilt_{0.0f, -1.0f, 0.0f};
    std::vector<Axis> axes_ = {
        {"Horizontal", Key::Left, Key::A, Key::Right, Key::D},
        {"Vertical", Key::Down, Key::S, Key::Up, Key::W},
        {"Jump", Key::None, Key::None, Key::Space, Key::None},
    };
};

struct InputFacade {
    static Input& get();
};

} // namespace platform
