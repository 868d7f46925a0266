/*
 * Adds up the pointer's change of direction from frame to frame while the wheel is held, and runs
 * the angle back to zero once it is let go. start lays out the wheel from the screen size, update
 * changes the angle and publishes it, and onGui draws it. Pointer heights grow upward while GUI
 * rectangles grow downward, so heights are converted between the two.
 */
#include "controls/Steering.hpp"

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/vehicle/MobileControls.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {
using namespace platform;

double Steering::xAxis = 0.0;

void Steering::resetStatics() { xAxis = 0.0; }


void Steering::start() {
    w = Screen::width();
    h = Screen::height();
    const float W = float(w), H = float(h);
    // On a 1000 by 500 screen the wheel covers x 40 to 240 and y 267 to 467, and the turning
    // centre is at 80, 133 counted from the bottom, left of the picture's middle.
    wheelPosition = Rect{0.04f * W, H - 0.233f * W, 0.2f * W, 0.2f * W};
    wheelCenter = {wheelPosition.x + 0.2f * wheelPosition.width, H - wheelPosition.y - 0.5f * wheelPosition.height};
    wheelBeingHeld = false;
    wheelAngle = 0.0f;
    if (wheelTexture == 0) wheelTexture = MobileControls::wheelTexture();
}

// Unsigned angle between the screen's up direction and the pointer seen from the centre.
double Steering::directionAngle(glm::vec2 p) const {
    const double dx = double(p.x) - double(wheelCenter.x), dy = double(p.y) - double(wheelCenter.y);
    const double len = std::sqrt(dx * dx + dy * dy);
    // A pointer on the centre has no direction, and the division below would be by zero.
    if (len < 1e-15) return 0.0;
    return std::acos(std::clamp(dy / len, -1.0, 1.0)) * 57.29578;
}

void Steering::update() {
    Input& in = Engine::current().input();
    const glm::vec2 p = in.mousePosition();
    if (wheelBeingHeld) {
        const float a = float(directionAngle(p));
        // Close to the centre a small move swings the direction widely, so it does not turn the
        // wheel. wheelTempAngle is still refreshed below, so leaving this circle causes no jump.
        if (glm::distance(wheelCenter, p) > 20.0f) {
            const float delta = a - wheelTempAngle;
            // The unsigned angle grows clockwise on the right side and anticlockwise on the left,
            // hence the two signs. Going from 90 to 100 degrees on the right takes 10 off
            // wheelAngle, which publishes as +0.02.
            if (p.x > wheelCenter.x) wheelAngle -= delta;
            else wheelAngle += delta;
        }
        if (wheelAngle > maximumAngle) wheelAngle = maximumAngle;
        else if (wheelAngle < -maximumAngle) wheelAngle = -maximumAngle;
        wheelTempAngle = a;
        if (in.getMouseButtonUp(0)) wheelBeingHeld = false;
        publish();
        return;
    }
    if (in.getMouseButtonDown(0) && wheelPosition.contains({p.x, float(Screen::height()) - p.y})) {
        wheelBeingHeld = true;
        wheelTempAngle = float(directionAngle(p));
    }
    // The fixed floor lets an angle of exactly zero count as centred.
    const float tiny = std::max(1e-6f * std::fabs(wheelAngle), 8.0f * std::numeric_limits<float>::denorm_min());
    if (!(std::fabs(wheelAngle) < tiny)) {
        const float step = wheelFreeSpeed * Time::deltaTime();
        // A step past zero would make the wheel swing about the centre: at 200 degrees per second
        // and a 0.02 s frame the step is 4, so an angle of 3 goes straight to 0.
        if (std::fabs(step) > std::fabs(wheelAngle)) {
            wheelAngle = 0.0f;
            return; // the zero is published next frame
        }
        wheelAngle += wheelAngle > 0.0f ? -step : step;
    }
    publish();
}

void Steering::onGui() {
    Gui& g = Gui::current();
    const glm::mat3 saved = g.matrix();
    g.rotateAroundPivot(-wheelAngle, wheelPosition.center() + deltaPivot);
    g.drawTexture(wheelPosition, wheelTexture);
    // Without this, whatever is drawn next would be turned with the wheel.
    g.setMatrix(saved);
}

} // namespace game
