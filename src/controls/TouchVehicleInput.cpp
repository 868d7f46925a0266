/*
 * Turns input axes and keys into steering, throttle, brake and handbrake for the target vehicle.
 * update runs per frame and collects the reset key and, on two levels, the stored steering;
 * fixedUpdate works out the pedals and hands everything over. steerInput and m_doReset carry
 * results from the one to the other, and without a target neither does anything.
 */
#include "controls/TouchVehicleInput.hpp"

#include "controls/Steering.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/PrefStore.hpp"
#include "controls/TouchVehicleController.hpp"

#include <algorithm>

namespace game {
using namespace platform;

void TouchVehicleInput::awake() {
    const float W = float(Screen::width()), H = float(Screen::height());
    leftRect = {0.01f * W, 0.69f * H, 0.09f * W, 0.16f * H};
    rightRect = {0.12f * W, 0.69f * H, 0.09f * W, 0.16f * H};
}

void TouchVehicleInput::onEnable() {
    if (!target) target = gameObject().getComponent<TouchVehicleController>();
}

void TouchVehicleInput::update() {
    if (!target) return;
    // A key press shows in one frame only, and a frame may have no fixed step, so the request is
    // kept until fixedUpdate takes it.
    if (Engine::current().input().getKeyDown(resetVehicleKey)) m_doReset = true;
    const int level = PrefStore::readInt("level");
    // On other levels steerInput is left alone and stays at its initial 0.
    if (level == 4 || level == 5) storedSteering();
}

// The stored steering choice (nothing in the game writes it): the game's wheel, the tilt,
// or the left/right zones, where the last touch listed decides.
void TouchVehicleInput::storedSteering() {
    const std::string choice = PrefStore::readString("Steering");
    Input& in = Engine::current().input();
    if (choice == "Steer") {
        if (auto* wheel = gameObject().getComponent<Steering>()) wheel->setEnabled(true);
        steerInput = float(Steering::xAxis);
    } else if (choice == "Tilt") {
        steerInput = in.acceleration().x;
    }
    if (choice != "button") return;
    const float H = float(Screen::height());
    for (const Touch& t : in.touches()) {
        const glm::vec2 p{t.position.x, H - t.position.y};
        // Each touch overwrites the one before, even with zero: a finger on the left zone followed
        // in the list by one on the throttle gives 0. With no touches at all the last value stays.
        steerInput = leftRect.contains(p) ? -0.5f : rightRect.contains(p) ? 0.5f : 0.0f;
    }
}

void TouchVehicleInput::fixedUpdate() {
    TouchVehicleController* v = target.get();
    if (!v) return;
    Input& in = Engine::current().input();
    const float a = in.getAxis(throttleAndBrakeAxis);
    // One signed axis is split into two pedals: -0.6 gives forward 0 and reverse 0.6.
    const float forward = std::clamp(a, 0.0f, 1.0f);
    const float reverse = std::clamp(-a, 0.0f, 1.0f);
    const float handbrake = std::clamp(in.getAxis(handbrakeAxis), 0.0f, 1.0f);
    float throttle = 0.0f, brake = 0.0f;
    if (continuousForwardAndReverse) {
        const float speed = v->forwardSpeed();
        // The back input brakes while the vehicle rolls forward: an axis of -1 at speed 5 gives
        // brake 1. Once the speed is down to 0.1 the same input falls to the next branch and gives
        // throttle -1.
        if (speed > 0.1f) {
            throttle = forward;
            brake = reverse;
        } else if (reverse > 0.1f) {
            throttle = -reverse;
        } else if (forward <= 0.1f) {
            // neither
        } else if (speed < -0.1f) {
            // Rolling backward, the forward input first brakes, and becomes throttle once the
            // speed is back to -0.1.
            brake = forward;
        } else {
            throttle = forward;
        }
    } else if (in.getKey(Key::LeftControl) || in.getKey(Key::RightControl)) {
        // With Control held the brake stays 0 and the forward input is ignored.
        throttle = -reverse;
    } else {
        throttle = forward;
        brake = reverse;
    }
    // All four are written at each step, zeros included, and replace whatever the vehicle's touch
    // zones left there.
    v->steerInput = steerInput;
    v->throttleInput = throttle;
    v->brakeInput = brake;
    v->handbrakeInput = handbrake;
    if (m_doReset) {
        v->reset();
        // Cleared here so that one press resets once.
        m_doReset = false;
    }
}

} // namespace game
