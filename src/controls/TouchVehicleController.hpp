#pragma once
// The drive input of a lighter wheeled vehicle, fed as well by TouchVehicleInput. Invisible
// touch zones on the right of the screen drive forward, reverse and brake; the brake is held
// from the start until the forward zone is first touched. At the start of every fixed step
// the zones are sampled (the prologue), then the vehicle is driven with the four inputs as
// they stand.
//
// It also follows a stored steering choice ("Steering": "Steer", "Tilt" or "button") and a
// stored music choice ("music": "off" clears the clip of its audio source); nothing in the
// game writes these keys.
#include "platform/Gui.hpp"
#include "platform/WheeledVehicle.hpp"

#include <cstdint>
#include <string>

namespace game {

class Steering;

class TouchVehicleController : public platform::WheeledVehicle {
public:
    // Touch zones in GUI pixels, set from the screen size when the component is created.
    platform::Rect forwardRect, reverseRect, brakeRect;
    // Steering zones of the stored "button" choice.
    platform::Rect leftRect, rightRect;
    bool isstart = true; // brake held until the forward zone is first touched
    // The game's on-screen wheel that the stored "Steer" choice switches on (set by the scene
    // builder); unset, the Steering on this object, if it has one.
    platform::Ref<Steering> steeringWheel;

    // The forward handler: full throttle (and a "forward" log line).
    void forward();

    TouchVehicleController();
    void awake() override;
    void start() override;
    void fixedUpdate() override;

private:
    void prologue();
    const std::string& steeringChoice();

    std::string steeringChoice_;             // the stored "Steering" text as last read
    std::uint64_t choiceRevision_ = UINT64_MAX; // the store's revision when it was read
};

} // namespace game
