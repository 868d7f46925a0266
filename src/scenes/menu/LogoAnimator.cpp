/*
 * Keeps a clock that restarts on enabling and derives the logo's size and opacity and the
 * tagline's opacity from it. popSeconds is a divisor and must be above zero.
 */
#include "scenes/menu/LogoAnimator.hpp"

#include <algorithm>
#include <cmath>

namespace game::menu {
using namespace platform;

namespace {
// Gives 0 at t = 0 and 1 at t = 1, rising past 1 shortly before the end.
float easeOutBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    return 1.0f + c3 * u * u * u + c1 * u * u;
}
} // namespace

void LogoAnimator::awake() {
    // The designed size is kept here because apply() overwrites sizeDelta; scaling from size_
    // stops the factors from piling up.
    if (auto* rt = gameObject().getComponent<RectTransform>()) size_ = rt->sizeDelta;
}

void LogoAnimator::onEnable() {
    elapsed_ = 0.0f;
    apply();
}

void LogoAnimator::update() {
    elapsed_ += Time::deltaTime();
    apply();
}

void LogoAnimator::apply() {
    const float t = std::clamp(elapsed_ / popSeconds, 0.0f, 1.0f);
    // The max holds the sine at zero until the pop is over, so breathing starts from scale 1.
    const float breathe = 1.0f + 0.015f * std::sin(std::max(0.0f, elapsed_ - popSeconds) * 2.4f);
    const float scale = (0.35f + 0.65f * easeOutBack(t)) * breathe;
    if (auto* rt = gameObject().getComponent<RectTransform>()) rt->sizeDelta = size_ * scale;
    if (auto* img = gameObject().getComponent<Image>()) img->color.a = std::min(1.0f, t * 2.0f);
    if (auto* tl = tagline.get()) tl->color.a = std::clamp((elapsed_ - popSeconds) / 0.6f, 0.0f, 1.0f);
}

} // namespace game::menu
