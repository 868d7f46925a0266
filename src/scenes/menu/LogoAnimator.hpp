#pragma once
// The splash logo: pops in with a little overshoot and fades up when its object is switched
// on, then breathes gently while it stays on screen.
#include "platform/Ui.hpp"

namespace game::menu {

class LogoAnimator : public platform::Component {
public:
    float popSeconds = 0.9f;
    platform::Ref<platform::Text> tagline; // fades in after the pop

    void awake() override;
    void onEnable() override;
    void update() override;

private:
    void apply();
    glm::vec2 size_{0.0f};
    float elapsed_ = 0.0f;
};

} // namespace game::menu
