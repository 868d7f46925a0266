/*
 * Turns touches, or the mouse when nothing touches the screen, into steering, gas, brake and
 * handbrake values, and draws the matching controls. layout() places the rectangles that the hit
 * tests and the drawing share, so it has to come before both. noteTilt(), updateWheel() and
 * updateButtons() carry state from frame to frame: the tilt neutral, the wheel's angle and how
 * long an arrow has been held. read() and draw() are const and only use that state, so they show
 * what the last update left.
 */
#include "platform/vehicle/MobileControls.hpp"

#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Textures.hpp"
#include "platform/vehicle/ControlIcons.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {
namespace {

struct Finger {
    int id;
    glm::vec2 gui; // GUI pixels
    bool began, ended;
};

// Positions are flipped to GUI space, where y grows downward: on a 720 pixel high screen a touch
// at y 700 becomes 20.
std::vector<Finger> fingers() {
    Input& in = Engine::current().input();
    const float H = float(Screen::height());
    std::vector<Finger> out;
    for (const Touch& t : in.touches())
        out.push_back(Finger{t.fingerId, {t.position.x, H - t.position.y}, t.phase == TouchPhase::Began,
                             t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled});
    // The mouse counts only when there are no touches, as finger -1. The frame of its release is
    // included too, so that users of the list see it end.
    if (out.empty() && (in.getMouseButton(0) || in.getMouseButtonUp(0))) {
        const glm::vec2 p = in.mousePosition();
        out.push_back(Finger{-1, {p.x, H - p.y}, in.getMouseButtonDown(0), in.getMouseButtonUp(0)});
    }
    return out;
}

// A point directly right of the centre gives 90, one directly left -90; the result jumps between
// 180 and -180 straight below.
float directionDegrees(glm::vec2 from, glm::vec2 to) {
    // Clockwise from straight up on screen (GUI y grows downward).
    return glm::degrees(std::atan2(to.x - from.x, from.y - to.y));
}

float approach(float value, float target, float step) {
    if (value < target) return std::min(target, value + step);
    return std::max(target, value - step);
}

} // namespace

void MobileControls::layout(float W, float H) {
    // Thumb-sized (about 140 px, 9 mm on a 400 dpi phone, at 1280x720) and scaled as the HUD
    // canvas is: halfway between the screen's width and height against 1280x720.
    const float u = std::sqrt(std::max(W, 1.0f) / 1280.0f * std::max(H, 1.0f) / 720.0f);
    const float margin = 24 * u, gap = 16 * u;
    // At 2400x1080 u is sqrt(1.875 * 1.5), about 1.68, which makes this pedal about 235 pixels
    // wide.
    gasRect = {W - margin - 140 * u, H - margin - 240 * u, 140 * u, 240 * u};
    brakeRect = {gasRect.x - gap - 150 * u, H - margin - 160 * u, 150 * u, 160 * u};
    handbrakeRect = {brakeRect.x, brakeRect.y - gap - 100 * u, 150 * u, 100 * u};
    // The arrows, the wheel and the tilt gauge share the bottom left corner; they may overlap
    // because draw() shows one mode's set at a time.
    leftRect = {margin, H - margin - 150 * u, 150 * u, 150 * u};
    rightRect = {margin + 150 * u + gap, leftRect.y, 150 * u, 150 * u};
    wheelRect = {margin, H - margin - 280 * u, 280 * u, 280 * u};
    tiltRect = {margin, H - margin - 170 * u, 316 * u, 170 * u};
    laidOut_ = true;
}

void MobileControls::noteTilt(bool tilt) {
    // The neutral is taken only on the change into tilt, so a call with false is needed before it
    // can be taken again.
    if (tilt && !wasTilt_) tiltNeutral_ = Engine::current().input().acceleration().x;
    wasTilt_ = tilt;
}

// wheelFinger_ is the id of the finger holding the wheel, or -2 for none, since -1 is the mouse.
void MobileControls::updateWheel(bool holdable, float dt) {
    const glm::vec2 centre = wheelRect.center();
    const auto fs = fingers();
    auto held = std::find_if(fs.begin(), fs.end(), [&](const Finger& f) { return f.id == wheelFinger_; });
    if (!holdable) wheelFinger_ = -2;
    else {
        // A finger missing from the list lets go just as an ended one does, so a lost touch cannot
        // keep the wheel held.
        if (wheelFinger_ != -2 && (held == fs.end() || held->ended)) wheelFinger_ = -2;
        else if (wheelFinger_ != -2 && glm::length(held->gui - centre) > 0.1f * wheelRect.width) {
            const float a = directionDegrees(centre, held->gui);
            float d = a - wheelLastAngle_;
            // Takes the short way across the jump at the bottom: from 170 to -170 degrees d is
            // -340, which becomes 20.
            if (d > 180.0f) d -= 360.0f;
            if (d < -180.0f) d += 360.0f;
            wheelAngle_ = std::clamp(wheelAngle_ + d, -wheelMaxAngle, wheelMaxAngle);
            wheelLastAngle_ = a;
        }
        // A new finger may take the wheel in the frame the last one let go.
        if (wheelFinger_ == -2)
            for (const Finger& f : fs)
                if (f.began && !f.ended && wheelRect.contains(f.gui)) {
                    wheelFinger_ = f.id;
                    // The grab only records where the finger is, so the wheel does not jump to
                    // meet it.
                    wheelLastAngle_ = directionDegrees(centre, f.gui);
                    break;
                }
    }
    if (wheelFinger_ == -2) wheelAngle_ = approach(wheelAngle_, 0.0f, wheelReturnSpeed * dt);
}

void MobileControls::updateButtons(bool active, float dt) {
    int side = 0;
    if (active)
        for (const Finger& f : fingers()) {
            if (f.ended) continue;
            // One finger on each arrow cancels out to 0, which also restarts the ramp.
            if (leftRect.contains(f.gui)) side -= 1;
            if (rightRect.contains(f.gui)) side += 1;
        }
    if (side != buttonSide_) buttonHeld_ = 0; // pressed, let go or turned the other way: start over
    else if (side != 0) buttonHeld_ += dt;
    buttonSide_ = side;
}

float MobileControls::buttonSteer() const {
    if (buttonSide_ == 0) return 0.0f;
    // A touch steers a little; holding on turns in further, to full lock after buttonRampSeconds.
    const float t = std::clamp(buttonHeld_ / std::max(buttonRampSeconds, 1e-3f), 0.0f, 1.0f);
    // Eases from buttonFirst to 1 with a smoothstep: halfway through the ramp t is 0.5 and the
    // curve also gives 0.5, so a buttonFirst of 0.3 would steer 0.65.
    return float(buttonSide_) * (buttonFirst + (1.0f - buttonFirst) * t * t * (3 - 2 * t));
}

// Steering is added to what the caller passes in, and the pedals are only ever raised to 1, so the
// caller must set all four beforehand.
void MobileControls::read(Mode mode, float& steer, float& gas, float& brake, float& hand) const {
    const bool buttons = mode == Mode::Buttons;
    for (const Finger& f : fingers()) {
        if (f.ended) continue;
        if (gasRect.contains(f.gui)) gas = 1.0f;
        if (brakeRect.contains(f.gui)) brake = 1.0f;
        if (buttons && handbrakeRect.contains(f.gui)) hand = 1.0f;
    }
    if (mode == Mode::Tilt) {
        const float d = Engine::current().input().acceleration().x - tiltNeutral_;
        // The dead zone is subtracted, not just tested, so steering grows from zero at its edge: a
        // zone of 0.05 and a tilt of -0.15 leave -0.10 to be multiplied.
        const float beyond = std::max(0.0f, std::fabs(d) - tiltDeadZone);
        steer += std::copysign(beyond, d) * tiltMultiplier;
    } else if (mode == Mode::Wheel) {
        steer += wheelAngle_ / wheelMaxAngle;
    } else {
        steer += buttonSteer();
    }
}

namespace {

const glm::vec4 idle{0.08f, 0.09f, 0.09f, 0.42f}, lit{0.95f, 0.72f, 0.18f, 0.78f};

// A control: its pad, lit while held, and its picture, pushed in (smaller, darker) while held.
void control(Gui& g, const Rect& r, TextureId icon, bool held, float inset, float turn = 0) {
    g.drawRect(r, held ? lit : idle, 0.12f * std::min(r.width, r.height));
    // The inset is a fraction taken off each side: 0.1 leaves a picture 80% of the pad's size, and
    // 70% while held.
    const float k = held ? inset + 0.05f : inset;
    const Rect pic{r.x + r.width * k, r.y + r.height * k, r.width * (1 - 2 * k), r.height * (1 - 2 * k)};
    // The turn applies to the picture alone; the matrix is put back so later drawing is not
    // rotated.
    const glm::mat3 saved = g.matrix();
    if (turn != 0) g.rotateAroundPivot(turn, pic.center());
    g.drawTexture(pic, icon, held ? glm::vec4(0.78f, 0.76f, 0.7f, 1) : glm::vec4(1.0f));
    g.setMatrix(saved);
}

} // namespace

void MobileControls::draw(Mode mode, float gas, float brake, float hand) const {
    Gui& g = Gui::current();
    // The pedals light by the values passed in, while the arrows below light by buttonSide_.
    control(g, gasRect, controlIcons::gasPedal(), gas > 0.5f, 0.1f);
    control(g, brakeRect, controlIcons::brakePedal(), brake > 0.5f, 0.12f);
    if (mode == Mode::Buttons) {
        control(g, leftRect, controlIcons::arrow(), buttonSide_ < 0, 0.14f);
        control(g, rightRect, controlIcons::arrow(), buttonSide_ > 0, 0.14f, 180.0f);
        // A square as high as the pad and centred on it keeps the round sign from stretching: a
        // 150x100 pad gets a 100x100 sign, 25 in from the left.
        const Rect sign{handbrakeRect.center().x - handbrakeRect.height * 0.5f, handbrakeRect.y, handbrakeRect.height,
                        handbrakeRect.height};
        g.drawRect(handbrakeRect, hand > 0.5f ? lit : idle, 0.12f * handbrakeRect.height);
        control(g, sign, controlIcons::handbrake(), hand > 0.5f, 0.08f);
    } else if (mode == Mode::Wheel) {
        g.circle(wheelRect.center(), wheelRect.width * 0.5f, idle);
        const glm::mat3 saved = g.matrix();
        g.rotateAroundPivot(wheelAngle_, wheelRect.center());
        g.drawTexture(wheelRect, wheelTexture());
        g.setMatrix(saved);
    } else {
        drawTiltGauge(g);
    }
}

// The tilt mode's gauge: a level line for the neutral the mode took when it began, and a
// phone turned as far from it as the device is tilted, amber while that steers.
void MobileControls::drawTiltGauge(Gui& g) const {
    const Rect& r = tiltRect;
    g.drawRect(r, idle, 0.12f * r.height);
    const glm::vec2 c = r.center();
    const float d = Engine::current().input().acceleration().x - tiltNeutral_;
    const bool steering = std::fabs(d) > tiltDeadZone;
    const glm::vec4 level{1, 1, 1, 0.85f};
    for (float side : {-1.0f, 1.0f}) { // the neutral: a level line either side of the phone
        // Both lines are equally long and end 0.36 of the gauge's height from its centre, which
        // leaves a gap around the upright phone.
        g.drawRect(Rect{side < 0 ? r.x + r.width * 0.06f : c.x + r.height * 0.36f, c.y - r.height * 0.015f,
                        r.width * 0.44f - r.height * 0.36f, r.height * 0.03f},
                   level, 0);
    }
    const float h = r.height * 0.78f, w = h * 0.6f;
    const glm::mat3 saved = g.matrix();
    // A difference of 0.2 turns the phone 18 degrees; from about 0.67 it stays at 60.
    g.rotateAroundPivot(std::clamp(d * 90.0f, -60.0f, 60.0f), c);
    g.drawTexture(Rect{c.x - w * 0.5f, c.y - h * 0.5f, w, h}, controlIcons::phone(),
                  steering ? glm::vec4(1.0f, 0.8f, 0.35f, 1) : glm::vec4(1.0f));
    g.setMatrix(saved);
}

TextureId MobileControls::wheelTexture() { return controlIcons::wheel(); }

} // namespace platform
