/*
 * Runs a clock from the moment of enabling and turns it into the fill's width and the percentage
 * text.
 */
#include "scenes/menu/LoadingBar.hpp"

#include <algorithm>
#include <string>

namespace game::menu {
using namespace platform;

void LoadingBar::onEnable() {
    elapsed_ = 0.0f;
    show();
}

void LoadingBar::update() {
    elapsed_ += Time::deltaTime();
    show();
}

float LoadingBar::progress() const {
    const float t = seconds > 0.0f ? std::clamp(elapsed_ / seconds, 0.0f, 1.0f) : 1.0f;
    // Halfway through the time this gives 1 - 0.2125 - 0.075 = 0.7125, shown as 71%.
    return 1.0f - (1.0f - t) * (1.0f - t) * 0.85f - 0.15f * (1.0f - t); // quick start, gentle finish
}

void LoadingBar::show() {
    const float p = progress();
    // The width stays at least the height, so the rounded ends keep their shape.
    if (auto* f = fill.get()) f->sizeDelta.x = std::max(f->sizeDelta.y, fullWidth * p);
    if (auto* c = caption.get()) c->text = "Loading... " + std::to_string(int(p * 100.0f + 0.5f)) + "%";
}

} // namespace game::menu
