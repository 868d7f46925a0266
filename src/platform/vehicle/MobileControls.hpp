#pragma once
// A vehicle's own on-screen driving controls, read and drawn by its VehiclePhysics: gas and
// brake pedals in every mode; left and right arrows and a handbrake button in the button
// mode; a steering wheel turned by the finger that grabbed it in the wheel mode; the
// device's sideways tilt from the neutral taken when the mode began in the tilt mode.
// Fingers are the touches, and a desktop mouse is one more finger when no touch is down.
#include "platform/Gui.hpp"

namespace platform {

class MobileControls {
public:
    // The steering the controls offer, from the vehicle's two switches (tilt wins).
    enum class Mode { Buttons, Wheel, Tilt };
    static Mode modeOf(bool tilt, bool wheel) { return tilt ? Mode::Tilt : wheel ? Mode::Wheel : Mode::Buttons; }

    // Layout in GUI pixels, set from the screen size when the vehicle starts.
    Rect gasRect, brakeRect, leftRect, rightRect, wheelRect;
    Rect handbrakeRect; // button mode: held, it pulls the handbrake as Space does
    Rect tiltRect;      // tilt mode: the gauge of the tilt against its neutral
    float tiltMultiplier = 2.0f;     // steering per g of sideways tilt from neutral
    float tiltDeadZone = 0.04f;      // g around neutral that does not steer
    float wheelMaxAngle = 270.0f;    // degrees each way of the on-screen wheel
    float wheelReturnSpeed = 400.0f; // degrees per second back to centre when released
    // An arrow button steers buttonFirst of full lock when touched and eases in to full lock
    // over buttonRampSeconds of holding, so a short touch corrects and a long hold turns.
    float buttonFirst = 0.15f;
    float buttonRampSeconds = 1.8f;

    void layout(float screenWidth, float screenHeight);
    bool laidOut() const { return laidOut_; }
    // The device's sideways tilt when tilt steering begins is its neutral: call with the
    // tilt switch whenever it may have changed.
    void noteTilt(bool tilt);
    // Once a frame: while the wheel may be held it follows the finger that grabbed it,
    // turning by the finger's change of direction; let go, it returns to the centre.
    void updateWheel(bool holdable, float dt);
    // Once a frame: which arrow is held, and for how long.
    void updateButtons(bool active, float dt);
    float buttonSteer() const; // what the held arrow asks for now, -1..1
    // What the controls ask for: a pedal or button held sets its demand to 1; the mode's
    // steering is added to steer.
    void read(Mode mode, float& steer, float& gas, float& brake, float& hand) const;
    // The mode's controls, each lit and pushed in while the demand it stands for is on.
    void draw(Mode mode, float gas, float brake, float hand) const;

    float wheelAngle() const { return wheelAngle_; } // degrees, right positive
    // The procedural steering-wheel picture (also used by the game's own wheel).
    static TextureId wheelTexture();

private:
    bool laidOut_ = false;
    bool wasTilt_ = false;
    float tiltNeutral_ = 0;
    float wheelAngle_ = 0;
    int wheelFinger_ = -2;     // finger holding the on-screen wheel; -2 none
    float wheelLastAngle_ = 0; // direction of that finger at the previous frame, degrees
    int buttonSide_ = 0;       // -1 left arrow held, 1 right, 0 neither (or both)
    float buttonHeld_ = 0;     // seconds it has been held
    void drawTiltGauge(Gui& g) const;
};

} // namespace platform
