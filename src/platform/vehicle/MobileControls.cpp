#include "platform/vehicle/MobileControls.hpp"

#include "platform/Engine.hpp"
#include "platform/Input.hpp"
#include "platform/Textures.hpp"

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

std::vector<Finger> fingers() {
    Input& in = Engine::current().input();
    const float H = float(Screen::height());
    std::vector<Finger> out;
    for (const Touch& t : in.touches())
        out.push_back(Finger{t.fingerId, {t.position.x, H - t.position.y}, t.phase == TouchPhase::Began,
                             t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled});
    if (out.empty() && (in.getMouseButton(0) || in.getMouseButtonUp(0))) {
        const glm::vec2 p = in.mousePosition();
        out.push_back(Finger{-1, {p.x, H - p.y}, in.getMouseButtonDown(0), in.getMouseButtonUp(0)});
    }
    return out;
}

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
    gasRect = {0.88f * W, 0.60f * H, 0.10f * W, 0.32f * H};
    brakeRect = {0.76f * W, 0.70f * H, 0.10f * W, 0.22f * H};
    leftRect = {0.02f * W, 0.70f * H, 0.10f * W, 0.22f * H};
    rightRect = {0.14f * W, 0.70f * H, 0.10f * W, 0.22f * H};
    handbrakeRect = {0.76f * W, 0.53f * H, 0.10f * W, 0.14f * H};
    const float side = 0.22f * W;
    wheelRect = {0.03f * W, H - 0.03f * W - side, side, side};
    laidOut_ = true;
}

void MobileControls::noteTilt(bool tilt) {
    if (tilt && !wasTilt_) tiltNeutral_ = Engine::current().input().acceleration().x;
    wasTilt_ = tilt;
}

void MobileControls::updateWheel(bool holdable, float dt) {
    const glm::vec2 centre = wheelRect.center();
    const auto fs = fingers();
    auto held = std::find_if(fs.begin(), fs.end(), [&](const Finger& f) { return f.id == wheelFinger_; });
    if (!holdable) wheelFinger_ = -2;
    else {
        if (wheelFinger_ != -2 && (held == fs.end() || held->ended)) wheelFinger_ = -2;
        else if (wheelFinger_ != -2 && glm::length(held->gui - centre) > 0.1f * wheelRect.width) {
            const float a = directionDegrees(centre, held->gui);
            float d = a - wheelLastAngle_;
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
                    wheelLastAngle_ = directionDegrees(centre, f.gui);
                    break;
                }
    }
    if (wheelFinger_ == -2) wheelAngle_ = approach(wheelAngle_, 0.0f, wheelReturnSpeed * dt);
}

void MobileControls::read(Mode mode, float& steer, float& gas, float& brake, float& hand) const {
    const bool buttons = mode == Mode::Buttons;
    float left = 0, right = 0;
    for (const Finger& f : fingers()) {
        if (f.ended) continue;
        if (gasRect.contains(f.gui)) gas = 1.0f;
        if (brakeRect.contains(f.gui)) brake = 1.0f;
        if (buttons && leftRect.contains(f.gui)) left = 1.0f;
        if (buttons && rightRect.contains(f.gui)) right = 1.0f;
        if (buttons && handbrakeRect.contains(f.gui)) hand = 1.0f;
    }
    if (mode == Mode::Tilt) {
        const float d = Engine::current().input().acceleration().x - tiltNeutral_;
        const float beyond = std::max(0.0f, std::fabs(d) - tiltDeadZone);
        steer += std::copysign(beyond, d) * tiltMultiplier;
    } else if (mode == Mode::Wheel) {
        steer += wheelAngle_ / wheelMaxAngle;
    } else {
        steer += right - left;
    }
}

void MobileControls::draw(Mode mode, float steer, float gas, float brake, float hand) const {
    Gui& g = Gui::current();
    const float font = 0.035f * float(Screen::height());
    const glm::vec4 idle{0.1f, 0.1f, 0.1f, 0.45f}, lit{0.95f, 0.75f, 0.2f, 0.75f}, text{1, 1, 1, 0.95f};
    g.drawRect(gasRect, gas > 0.5f ? lit : idle, 12.0f);
    g.label(gasRect, "GAS", font, text);
    g.drawRect(brakeRect, brake > 0.5f ? lit : idle, 12.0f);
    g.label(brakeRect, "BRAKE", font, text);
    if (mode == Mode::Buttons) {
        g.drawRect(leftRect, steer < -0.5f ? lit : idle, 12.0f);
        g.label(leftRect, "<", font * 1.6f, text);
        g.drawRect(rightRect, steer > 0.5f ? lit : idle, 12.0f);
        g.label(rightRect, ">", font * 1.6f, text);
        // The parking-brake sign: a P in a ring.
        g.drawRect(handbrakeRect, hand > 0.5f ? lit : idle, 12.0f);
        g.circle(handbrakeRect.center(), 0.34f * std::min(handbrakeRect.width, handbrakeRect.height), text, 0.1f * font);
        g.label(handbrakeRect, "P", font * 1.2f, text);
    } else if (mode == Mode::Wheel) {
        const glm::mat3 saved = g.matrix();
        g.rotateAroundPivot(wheelAngle_, wheelRect.center());
        g.drawTexture(wheelRect, wheelTexture());
        g.setMatrix(saved);
    }
}

TextureId MobileControls::wheelTexture() {
    if (TextureId id = Textures::find("steering-wheel")) return id;
    constexpr int size = 128;
    constexpr float pi = glm::pi<float>(), halfPi = glm::half_pi<float>(), twoPi = glm::two_pi<float>();
    std::vector<std::uint8_t> px(size * size * 4, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2.0f - 1.0f, dy = (y + 0.5f) / size * 2.0f - 1.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float a = std::atan2(dx, -dy); // 0 at the top, clockwise
            bool rim = r > 0.78f && r < 0.96f;
            bool hub = r < 0.22f;
            bool spoke = false;
            for (float s : {halfPi, -halfPi, pi}) { // spokes to the left, right and bottom
                float d = std::fabs(std::remainder(a - s, twoPi));
                spoke = spoke || (r < 0.8f && d * r < 0.07f);
            }
            const bool mark = rim && std::fabs(a) < 0.12f;
            std::uint8_t* p = &px[(y * size + x) * 4];
            if (mark) p[0] = 220, p[1] = 40, p[2] = 30, p[3] = 255;
            else if (rim || hub || spoke) p[0] = p[1] = p[2] = std::uint8_t(hub ? 70 : 40), p[3] = 255;
        }
    return Textures::create("steering-wheel", size, size, std::move(px));
}

} // namespace platform
