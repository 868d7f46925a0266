#pragma once
// Shows the truck's on-screen pedals, arrows and wheel only while the level is driven: once
// the pause button or a result has brought up the busy panel or a dialog (and with them the
// rectangle ad at the bottom right), the controls leave the screen and take no touches.
#include "platform/Component.hpp"
#include "platform/Object.hpp"

namespace platform {
class VehiclePhysics;
}

namespace game {

class GamePlayMenuController;

class DriveControlsGate : public platform::Component {
public:
    platform::Ref<GamePlayMenuController> menu;

    void update() override { apply(); }
    void onGui() override { apply(); } // a dialog opened in this frame's first pass counts at once

private:
    void apply();
    platform::Ref<platform::VehiclePhysics> truck_;
};

} // namespace game
