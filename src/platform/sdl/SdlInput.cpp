/*
 * Turns SDL's events into the engine's keys, pointer, touches, tilt and axes. Each pump empties
 * the event queue through onEvent, which hands every kind of event to its handler, and then reads
 * the gamepads' sticks and triggers once, as state rather than as events. What is held between
 * events (the left button, the fingers' ids, the open pads, the suspended flag) lives in the
 * object, so that repeated or stray events can be told apart and dropped. Positions reach the
 * engine in screen pixels with y growing upward.
 */
#include "platform/sdl/SdlInput.hpp"

#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/render/RenderCore.hpp"
#include "platform/sdl/SdlWindow.hpp"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// A share of the full travel: raw readings up to 5898 of 32767 count as no push at all.
constexpr float stickDeadZone = 0.18f;

// A push of 0.59 gives (0.59 - 0.18) / 0.82 = 0.5. The raw minimum, -32768, divides to just past
// -1, and the clamp brings it back.
float stick(SDL_GameController* c, SDL_GameControllerAxis axis) {
    const float v = float(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
    if (std::abs(v) < stickDeadZone) return 0.0f;
    // Rescale so the axis starts from 0 at the edge of the dead zone.
    return std::clamp((std::abs(v) - stickDeadZone) / (1.0f - stickDeadZone), 0.0f, 1.0f) * (v < 0 ? -1.0f : 1.0f);
}

// Unlike the stick, the value is not rescaled: it steps from 0 straight to 0.1 at the threshold.
float trigger(SDL_GameController* c, SDL_GameControllerAxis axis) {
    const float v = float(SDL_GameControllerGetAxis(c, axis)) / 32767.0f;
    return v < 0.1f ? 0.0f : std::min(v, 1.0f);
}

float button(SDL_GameController* c, SDL_GameControllerButton b) { return SDL_GameControllerGetButton(c, b) ? 1.0f : 0.0f; }

} // namespace

// Either subsystem may fail without stopping the other or the keys, mouse and fingers. The flags
// remember which one started, since SDL counts starts and close() must quit only what was started
// here.
SdlInput::SdlInput(SdlWindow& window, RenderCore& core) : window_(window), core_(core) {
    padsStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    sensorsStarted_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
    // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED events on the first pump.
    openAccelerometer();
}

// The devices are closed before the subsystems they belong to. Pointers, map and flags are cleared
// on the way, so a second call does nothing.
void SdlInput::close() {
    for (auto& [id, c] : controllers_) SDL_GameControllerClose(c);
    controllers_.clear();
    if (accelerometer_) SDL_SensorClose(accelerometer_);
    accelerometer_ = nullptr;
    if (padsStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (sensorsStarted_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    padsStarted_ = sensorsStarted_ = false;
}

// The letters are mapped by offset, so Key's A to Z must stay in a row and in order: SDLK_c
// becomes Key::A + 2. A key not listed here becomes Key::None.
Key SdlInput::keyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return Key(int(Key::A) + int(k - SDLK_a));
    switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_F3: return Key::F3;
    case SDLK_F11: return Key::F11;
    case SDLK_F12: return Key::F12;
    default: return Key::None;
    }
}

// The screen size is refreshed first, because the mouse and finger positions in the queue are
// scaled by it. A quit or close event only clears the result; the rest of the queue is still
// handled.
bool SdlInput::pump(Engine& engine) {
    core_.updateScreenSize(engine);
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) onEvent(e, engine, open);
    feedGamepadAxes(engine);
    return open;
}

void SdlInput::onEvent(const SDL_Event& e, Engine& engine, bool& open) {
    switch (e.type) {
    case SDL_QUIT: open = false; break;
    case SDL_WINDOWEVENT: onWindow(e.window, engine, open); break;
    // Both events come when an app goes to the background; setSuspended ignores the second.
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND: setSuspended(true, engine); break;
    case SDL_APP_DIDENTERFOREGROUND: setSuspended(false, engine); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: onKey(e.key, engine); break;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: onMouse(e, engine); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: onFinger(e.tfinger, engine); break;
    case SDL_CONTROLLERDEVICEADDED: addController(e.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: removeController(e.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // B, Back and Start act as the phone's back key.
        if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B || e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK ||
            e.cbutton.button == SDL_CONTROLLER_BUTTON_START)
            engine.input().injectKey(Key::Escape, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_SENSORUPDATE: onSensor(e.sensor, engine); break;
    default: break;
    }
}

void SdlInput::onWindow(const SDL_WindowEvent& e, Engine& engine, bool& open) {
    switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE: open = false; break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_MINIMIZED: setSuspended(true, engine); break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: setSuspended(false, engine); break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: core_.updateScreenSize(engine); break;
    default: break;
    }
}

// Losing focus and being minimized can both arrive for one switch away, so only a change of state
// gets past the first line. Engine and audio are thus suspended and resumed in pairs.
void SdlInput::setSuspended(bool on, Engine& engine) {
    if (on == suspended_) return;
    suspended_ = on;
    if (on) {
        // A held mouse button would otherwise stay down while the game is away.
        if (mouseDown_) engine.input().injectTouch(0, TouchPhase::Canceled, engine.input().mousePosition());
        // With this cleared, the button's late release matches the stored state in onMouse and is
        // dropped, so the cancelled touch does not end twice.
        mouseDown_ = false;
        engine.suspend();
        Audio::setSystemPaused(true);
    } else {
        engine.resume();
        Audio::setSystemPaused(false);
    }
}

void SdlInput::onKey(const SDL_KeyboardEvent& e, Engine& engine) {
    const bool down = e.type == SDL_KEYDOWN;
    if (down && !e.repeat) {
        const bool alt = (e.keysym.mod & KMOD_ALT) != 0;
        // The press that switches fullscreen is kept from the game, so Alt+Enter does not also act
        // as Return. F12 and F3 below do go on to the game after their own work.
        if (e.keysym.sym == SDLK_F11 || (alt && (e.keysym.sym == SDLK_RETURN || e.keysym.sym == SDLK_KP_ENTER))) {
            window_.toggleFullscreen();
            return;
        }
        if (e.keysym.sym == SDLK_F12) core_.requestScreenshot();
        if (e.keysym.sym == SDLK_F3) core_.toggleStats();
    }
    // The system's key repeat is dropped: a held key is one press until its release.
    if (e.repeat) return;
    engine.input().injectKey(keyOf(e.keysym.sym), down);
}

// Mouse events come in window units, which differ from pixels on a high-density display, with y
// growing downward. In an 800x600 window with a 1600x1200 screen, (200, 150) becomes (400, 1200 -
// 300) = (400, 900). A window size of zero leaves the scale at 1 instead of dividing by it.
glm::vec2 SdlInput::toScreen(float x, float y, Engine& engine) const {
    int ww = 0, wh = 0;
    window_.windowSize(ww, wh);
    const float sx = ww > 0 ? float(engine.screenWidth) / float(ww) : 1.0f;
    const float sy = wh > 0 ? float(engine.screenHeight) / float(wh) : 1.0f;
    return {x * sx, float(engine.screenHeight) - y * sy};
}

// SDL gives fingers as fractions of the window, so its size is not needed: (0.25, 0.25) on a
// 1600x1200 screen is (400, 900).
glm::vec2 SdlInput::fingerToScreen(float x01, float y01, Engine& engine) const {
    return {x01 * float(engine.screenWidth), (1.0f - y01) * float(engine.screenHeight)};
}

void SdlInput::onMouse(const SDL_Event& e, Engine& engine) {
    Input& in = engine.input();
    if (e.type == SDL_MOUSEMOTION) {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return; // a finger's echo: fingers come separately
        const glm::vec2 p = toScreen(float(e.motion.x), float(e.motion.y), engine);
        in.injectPointerMove(p);
        // Touch 0 moves only while the left button is held; without it the mouse merely hovers.
        if (mouseDown_) in.injectTouch(0, TouchPhase::Moved, p);
        return;
    }
    if (e.button.which == SDL_TOUCH_MOUSEID) return;
    const bool down = e.type == SDL_MOUSEBUTTONDOWN;
    const glm::vec2 p = toScreen(float(e.button.x), float(e.button.y), engine);
    if (e.button.button == SDL_BUTTON_LEFT) {
        // Drops a release whose press was cancelled by setSuspended, and a second press without a
        // release between.
        if (down == mouseDown_) return;
        mouseDown_ = down;
        in.injectTouch(0, down ? TouchPhase::Began : TouchPhase::Ended, p); // also the pointer's button 0
    } else if (e.button.button == SDL_BUTTON_RIGHT) {
        in.injectPointerMove(p);
        in.injectPointerButton(1, down);
    } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        in.injectPointerMove(p);
        in.injectPointerButton(2, down);
    }
}

// SDL's finger ids can be any number, so each finger gets a small id for as long as it is down.
// With fingers 0 and 1 down, lifting the first frees 0 for the next finger, while the other stays
// 1.
void SdlInput::onFinger(const SDL_TouchFingerEvent& e, Engine& engine) {
    const glm::vec2 p = fingerToScreen(e.x, e.y, engine);
    auto it = fingers_.find(e.fingerId);
    if (e.type == SDL_FINGERDOWN) {
        if (it == fingers_.end()) {
            int id = 0; // the lowest id no finger on the screen holds
            while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
            it = fingers_.emplace(e.fingerId, id).first;
        }
        engine.input().injectTouch(it->second, TouchPhase::Began, p);
        return;
    }
    // A move or release of a finger whose press was not seen has no id to report under.
    if (it == fingers_.end()) return;
    if (e.type == SDL_FINGERMOTION) {
        engine.input().injectTouch(it->second, TouchPhase::Moved, p);
    } else {
        engine.input().injectTouch(it->second, TouchPhase::Ended, p);
        fingers_.erase(it);
    }
}

// The event for an added pad carries a device index, which shifts as pads come and go; the one for
// a removed pad carries the instance id. The map is therefore keyed by the instance id.
void SdlInput::addController(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
    // SDL counts the opens of one pad, so this close undoes only the second open and the stored
    // handle stays valid.
    if (controllers_.count(id)) {
        SDL_GameControllerClose(c);
        return;
    }
    controllers_[id] = c;
    const char* name = SDL_GameControllerName(c);
    Debug::log(std::string("Gamepad connected: ") + (name ? name : "unnamed"));
}

void SdlInput::removeController(SDL_JoystickID id) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    SDL_GameControllerClose(it->second);
    controllers_.erase(it);
    Debug::log("Gamepad disconnected");
}

void SdlInput::feedGamepadAxes(Engine& engine) {
    if (controllers_.empty() && !padsActive_) return;
    // All pads are added together and clamped when injected: a stick at 0.5 with the D-pad held
    // right makes 1.5, fed as 1. The stick's y is negated below because SDL's grows downward.
    float h = 0, v = 0, jump = 0;
    for (auto& [id, c] : controllers_) {
        h += stick(c, SDL_CONTROLLER_AXIS_LEFTX) + button(c, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
             button(c, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        // Stick up, the right trigger or the D-pad drive on; the left trigger brakes and reverses.
        v += -stick(c, SDL_CONTROLLER_AXIS_LEFTY) + trigger(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) -
             trigger(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT) + button(c, SDL_CONTROLLER_BUTTON_DPAD_UP) -
             button(c, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        // The largest value instead of the sum keeps this within 0 and 1 without a clamp.
        jump = std::max(jump, button(c, SDL_CONTROLLER_BUTTON_A));
    }
    Input& in = engine.input();
    in.injectAxis("Horizontal", std::clamp(h, -1.0f, 1.0f));
    in.injectAxis("Vertical", std::clamp(v, -1.0f, 1.0f));
    in.injectAxis("Jump", jump);
    padsActive_ = !controllers_.empty(); // one last all-zero feed after the last pad leaves
}

// Takes the first accelerometer that opens; one that fails to open is passed over for the next.
void SdlInput::openAccelerometer() {
    if (!sensorsStarted_) return;
    for (int i = 0; i < SDL_NumSensors(); ++i)
        if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
            accelerometer_ = SDL_SensorOpen(i);
            if (accelerometer_) return;
        }
}

// The orientation is asked for at each reading, as the device may have been turned since the last.
void SdlInput::onSensor(const SDL_SensorEvent& e, Engine& engine) {
    if (!accelerometer_ || e.which != SDL_SensorGetInstanceID(accelerometer_)) return;
    engine.input().injectTilt(tiltOnScreen({e.data[0], e.data[1], e.data[2]}, SDL_GetDisplayOrientation(0)));
}

// A phone upright at rest reads (0, 9.81, 0), which becomes (0, -1, 0). Turned to landscape with
// its right edge up it reads (9.81, 0, 0), so d is (-1, 0, 0) and the result is again (0, -1, 0).
glm::vec3 SdlInput::tiltOnScreen(glm::vec3 deviceMs2, SDL_DisplayOrientation orientation) {
    // SDL reports m/s² in the device's natural (portrait) axes, a device at rest reading
    // +1 g away from the ground. The game reads tilt as phones' game engines give it: in g,
    // with gravity itself (upright is y = -1), in the axes of the screen it is shown on.
    const glm::vec3 d = -deviceMs2 / SDL_STANDARD_GRAVITY;
    switch (orientation) {
    case SDL_ORIENTATION_LANDSCAPE: return {-d.y, d.x, d.z}; // turned left: the device's right edge is up
    case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return {d.y, -d.x, d.z};
    case SDL_ORIENTATION_PORTRAIT_FLIPPED: return {-d.x, -d.y, d.z};
    // Portrait, and also an orientation SDL does not know: the device's axes are taken as the
    // screen's.
    default: return d;
    }
}

} // namespace platform
