#pragma once
// The shop's go-on button works only while the truck on show is owned: a locked truck has
// to be bought before it can be driven. Greyed out meanwhile.
#include "menus/SelectVehicleScriptNew.hpp"
#include "platform/Ui.hpp"

namespace game::menu {

class OwnedTruckGate : public platform::Component {
public:
    platform::Ref<SelectVehicleScriptNew> shop;
    platform::Ref<platform::Button> button;
    glm::vec4 lockedTint{0.45f, 0.45f, 0.45f, 0.8f}; // multiplied with the button's colour

    void update() override;

private:
    glm::vec4 ownColor_{1.0f};
    bool known_ = false;
};

} // namespace game::menu
