#pragma once
// Sits on the scene's "Click" object and plays its click whenever a finger or the mouse goes
// down on an active button, as a mobile game answers every tap.
#include "platform/Component.hpp"

namespace game::menu {

class UiClickSound : public platform::Component {
public:
    void update() override;
};

} // namespace game::menu
