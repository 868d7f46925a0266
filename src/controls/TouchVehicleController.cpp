/*
 * Writes the inherited vehicle inputs from the stored steering choice and the touch zones, then
 * lets the base class run its fixed step with them. The brake is set afresh at each step, but
 * throttle and steering are written only when a zone or choice applies, so otherwise they keep
 * their last value. awake must have laid out the zones before the first step.
 */
#include "controls/TouchVehicleController.hpp"

#include "controls/Steering.hpp"
#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"

namespace game {
using namespace platform;

TouchVehicleController::TouchVehicleController() : WheeledVehicle("TouchVehicleController") {
    registerMethod("forward", [this] { forward(); });
}

void TouchVehicleController::awake() {
    const float W = float(Screen::width()), H = float(Screen::height());
    // Zones are fractions of the screen: at 1000 by 500 the forward zone covers x 900 to 970 and y
    // 315 to 445.
    forwardRect = {0.9f * W, 0.63f * H, 0.07f * W, 0.26f * H};
    reverseRect = {0.75f * W, 0.68f * H, 0.08f * W, 0.2f * H};
    brakeRect = {0.89f * W, 0.4f * H, 0.08f * W, 0.14f * H};
    leftRect = {0.01f * W, 0.69f * H, 0.09f * W, 0.16f * H};
    rightRect = {0.12f * W, 0.69f * H, 0.09f * W, 0.16f * H};
}

void TouchVehicleController::start() {
    isstart = true;
    const std::string music = PrefStore::readString("music");
    if (music == "off")
        if (auto* src = gameObject().getComponent<AudioSource>()) src->clip = nullptr;
    Debug::log(music);
    WheeledVehicle::start();
}

void TouchVehicleController::forward() {
    throttleInput = 1.0f;
    Debug::log("forward");
}

void TouchVehicleController::fixedUpdate() {
    prologue();
    WheeledVehicle::fixedUpdate();
}

// Nothing in the game writes the choice, so it is read again only when the store changed.
const std::string& TouchVehicleController::steeringChoice() {
    // The text is kept between calls, so a fixed step costs a store lookup only after a change.
    if (choiceRevision_ != PrefStore::revision()) {
        steeringChoice_ = PrefStore::readString("Steering");
        choiceRevision_ = PrefStore::revision();
    }
    return steeringChoice_;
}

// The zones are sampled at every step, before the vehicle uses the inputs.
void TouchVehicleController::prologue() {
    // This runs before the touches are read, so the step in which the forward zone is first
    // touched still brakes; the start brake is gone from the next step on.
    brakeInput = isstart ? 1.0f : 0.0f;
    const std::string& choice = steeringChoice();
    Input& in = Engine::current().input();
    if (choice == "Steer") {
        Steering* wheel = steeringWheel ? steeringWheel.get() : gameObject().getComponent<Steering>();
        if (wheel) wheel->setEnabled(true);
        // The axis is process-wide and is read even when no wheel was found; it then holds the
        // last published value.
        steerInput = float(Steering::xAxis);
    } else if (choice == "Tilt") {
        steerInput = in.acceleration().x;
    }
    const float H = float(Screen::height());
    for (const Touch& t : in.touches()) {
        // Touches count height from the bottom and zones from the top: on a 500 pixel screen a
        // height of 100 becomes 400.
        const glm::vec2 p{t.position.x, H - t.position.y};
        if (forwardRect.contains(p)) {
            throttleInput = 1.0f;
            isstart = false;
        }
        // With fingers on both forward and reverse, the touch listed last sets the throttle.
        if (reverseRect.contains(p)) throttleInput = -1.0f;
        if (brakeRect.contains(p)) brakeInput = 1.0f;
        if (choice == "button") {
            // A touch outside both zones leaves the steering as it was, so lifting the finger does
            // not centre it.
            if (leftRect.contains(p)) steerInput = -0.5f;
            else if (rightRect.contains(p)) steerInput = 0.5f;
        }
    }
}

} // namespace game
