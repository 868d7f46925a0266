#pragma once
// Shows the chosen steering mode on the HUD's control-mode button.
#include "platform/Ui.hpp"

namespace game {

class ControlModeCaption : public platform::Component {
public:
    platform::Ref<platform::Text> caption;

    void update() override;
};

} // namespace game
