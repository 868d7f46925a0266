/*
 * Collects injected events into per-frame input state. Held flags last until a release, while down
 * and up edges are raised only when a held flag changes and live until endFrame. The order within
 * a frame is injection, beginFrame to ramp the axes from the held keys, reads by components, then
 * endFrame. Finger 0 also drives the pointer and button 0, through setButton, so it leaves the
 * real-mouse edges alone.
 */
#include "platform/Input.hpp"

#include "platform/Engine.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

Key keyFromName(std::string_view name) {
    static const std::pair<std::string_view, Key> named[] = {
        {"Escape", Key::Escape}, {"Return", Key::Return}, {"Space", Key::Space},
        {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up}, {"Down", Key::Down},
        {"LeftControl", Key::LeftControl}, {"RightControl", Key::RightControl},
        {"LeftShift", Key::LeftShift}, {"RightShift", Key::RightShift},
        {"F3", Key::F3}, {"F11", Key::F11}, {"F12", Key::F12},
    };
    for (auto& [n, k] : named)
        if (n == name) return k;
    // Relies on A to Z being consecutive in Key: "C" gives Key::A + 2. Lower-case letters are not
    // recognised.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return Key(int(Key::A) + (name[0] - 'A'));
    return Key::None;
}

void Input::injectPointerMove(glm::vec2 p) { pointer_ = p; }

// The mouse edges must be worked out before setButton, which overwrites the held flag they compare
// with.
void Input::injectPointerButton(int button, bool down) {
    if (button == 0 && down && !buttonHeld_[0]) mouseDown_ = true;
    if (button == 0 && !down && buttonHeld_[0]) mouseUp_ = true;
    setButton(button, down);
}

// A repeated press raises no second edge. A press and release within one frame leave both edges
// set and the button not held, so a quick click still shows. Buttons outside 0 to 2 are ignored.
void Input::setButton(int button, bool down) {
    if (button < 0 || button > 2) return;
    if (down && !buttonHeld_[button]) buttonDown_[button] = true;
    if (!down && buttonHeld_[button]) buttonUp_[button] = true;
    buttonHeld_[button] = down;
}

void Input::injectKey(Key key, bool down) {
    const int i = idx(key);
    if (key == Key::None || i >= int(Key::Count)) return;
    if (down && !held_[i]) down_[i] = true;
    if (!down && held_[i]) up_[i] = true;
    held_[i] = down;
}

void Input::injectTouch(int fingerId, TouchPhase phase, glm::vec2 pos) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (phase == TouchPhase::Began) {
        // Kept apart from the touch's phase, which a lift in the same frame overwrites.
        if (std::find(beganNow_.begin(), beganNow_.end(), fingerId) == beganNow_.end()) beganNow_.push_back(fingerId);
        if (it == touches_.end()) touches_.push_back(Touch{fingerId, pos, TouchPhase::Began});
        else *it = Touch{fingerId, pos, TouchPhase::Began};
    } else if (it != touches_.end()) {
        it->position = pos;
        // Began survives a move in the same frame, so readers do not miss the touch-down; only an
        // end or cancel replaces it.
        if (it->phase != TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
            it->phase = phase;
    }
    // The first finger is also the pointer, as phones report it.
    if (fingerId == 0) {
        pointer_ = pos;
        if (phase == TouchPhase::Began) setButton(0, true);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) setButton(0, false);
    }
}

void Input::injectTilt(glm::vec3 a) { tilt_ = a; }

void Input::injectAxis(const std::string& name, float value) {
    for (auto& a : axes_)
        if (a.name == name) a.external = std::clamp(value, -1.0f, 1.0f);
}

// With sensitivity 3 and dt 0.1 a held key adds 0.3 per frame. An axis at -0.6 whose positive key
// is now held snaps to 0 and reaches 0.3 in that same frame. Opposite keys held together cancel
// out, and the value falls back to 0 by axisGravity.
void Input::beginFrame(float dt) {
    for (auto& a : axes_) {
        const bool pos = (a.posA != Key::None && held_[idx(a.posA)]) || (a.posB != Key::None && held_[idx(a.posB)]);
        const bool neg = (a.negA != Key::None && held_[idx(a.negA)]) || (a.negB != Key::None && held_[idx(a.negB)]);
        const float target = float(pos) - float(neg);
        if (target != 0.0f) {
            if (a.value != 0.0f && std::signbit(a.value) != std::signbit(target)) a.value = 0.0f; // snap
            a.value = std::clamp(a.value + target * axisSensitivity * dt, -1.0f, 1.0f);
        } else if (a.value > 0.0f) {
            // The max stops the fall at 0, so a long frame cannot carry the value to the other
            // side.
            a.value = std::max(0.0f, a.value - axisGravity * dt);
        } else if (a.value < 0.0f) {
            a.value = std::min(0.0f, a.value + axisGravity * dt);
        }
    }
}

// Held keys and buttons, pointer, tilt and external axis values carry over to the next frame.
void Input::endFrame() {
    down_.fill(false);
    up_.fill(false);
    buttonDown_.fill(false);
    buttonUp_.fill(false);
    mouseDown_ = mouseUp_ = false;
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    // A finger that sends no event next frame then reads as Stationary.
    for (auto& t : touches_) t.phase = TouchPhase::Stationary;
    pointerOverUi = false;
    beganNow_.clear();
}

bool Input::overOverlay(glm::vec2 p) const {
    for (auto& r : overlayRegions)
        if (p.x >= r.min.x && p.y >= r.min.y && p.x < r.max.x && p.y < r.max.y) return true;
    return false;
}

bool Input::touchBeganThisFrame(int fingerId) const {
    return std::find(beganNow_.begin(), beganNow_.end(), fingerId) != beganNow_.end();
}

bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < 3 && buttonDown_[b]; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < 3 && buttonUp_[b]; }
bool Input::getMouseButton(int b) const { return b >= 0 && b < 3 && buttonHeld_[b]; }

float Input::getAxis(std::string_view name) const {
    // The larger magnitude wins and a tie goes to the keyboard: external 0.5 against a ramped 1.0
    // gives 1.0. Unknown names read as 0.
    for (auto& a : axes_)
        if (a.name == name) return std::fabs(a.external) > std::fabs(a.value) ? a.external : a.value;
    return 0.0f;
}

// Releases everything without raising up edges, and a release event that arrives later raises none
// either, as nothing is held any more. Pointer position, tilt and overlay regions stay as they
// are.
void Input::reset() {
    held_.fill(false);
    down_.fill(false);
    up_.fill(false);
    buttonHeld_.fill(false);
    buttonDown_.fill(false);
    buttonUp_.fill(false);
    mouseDown_ = mouseUp_ = false;
    touches_.clear();
    beganNow_.clear();
    for (auto& a : axes_) a.value = a.external = 0.0f;
}

Input& InputFacade::get() { return Engine::current().input(); }

} // namespace platform
