#pragma once
// A loading bar that fills while its screen is shown: from empty when it is switched on to
// full after `seconds` of game time, with the percentage in its label.
#include "platform/Ui.hpp"

namespace game::menu {

class LoadingBar : public platform::Component {
public:
    platform::Ref<platform::RectTransform> fill; // anchored at its left edge
    platform::Ref<platform::Text> caption;       // "Loading... 42%"
    float seconds = 4.5f;                        // time to full
    float fullWidth = 600.0f;                    // canvas units

    void onEnable() override;
    void update() override;
    float progress() const;

private:
    void show();
    float elapsed_ = 0.0f;
};

} // namespace game::menu
