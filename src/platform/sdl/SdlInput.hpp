#pragma once
// SDL events into the engine: keys, the mouse as pointer and as touch 0, real fingers,
// gamepads (joined and dropped while running), the accelerometer, focus and background
// changes (which hold the game and its audio), and the window's own hotkeys
// (F11 / Alt+Enter fullscreen, F12 screenshot, F3 statistics).
#include <SDL.h>

#include <glm/glm.hpp>

#include <map>

namespace platform {

class Engine;
class RenderCore;
class SdlWindow;
enum class Key;

class SdlInput {
public:
    SdlInput(SdlWindow& window, RenderCore& core);
    bool pump(Engine& engine); // false when the window was closed
    bool suspended() const { return suspended_; }
    void close();

    static Key keyOf(SDL_Keycode key);
    // An accelerometer reading (m/s², device axes) as Input's tilt: in g, screen axes.
    static glm::vec3 tiltOnScreen(glm::vec3 deviceMs2, SDL_DisplayOrientation orientation);

private:
    void onEvent(const SDL_Event& e, Engine& engine, bool& open);
    void onWindow(const SDL_WindowEvent& e, Engine& engine, bool& open);
    void onKey(const SDL_KeyboardEvent& e, Engine& engine);
    void onMouse(const SDL_Event& e, Engine& engine);
    void onFinger(const SDL_TouchFingerEvent& e, Engine& engine);
    void onSensor(const SDL_SensorEvent& e, Engine& engine);
    void addController(int deviceIndex);
    void removeController(SDL_JoystickID id);
    void feedGamepadAxes(Engine& engine);
    void openAccelerometer();
    void setSuspended(bool on, Engine& engine);
    glm::vec2 toScreen(float windowX, float windowY, Engine& engine) const;       // window coords
    glm::vec2 fingerToScreen(float x01, float y01, Engine& engine) const;         // 0..1 coords

    SdlWindow& window_;
    RenderCore& core_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    std::map<SDL_FingerID, int> fingers_; // SDL finger -> our id (lowest free from 0)
    SDL_Sensor* accelerometer_ = nullptr;
    bool suspended_ = false;
    bool mouseDown_ = false;
    bool padsStarted_ = false, sensorsStarted_ = false;
    bool padsActive_ = false;
};

} // namespace platform
