#pragma once
// Switches one object on when the component is created.
#include "platform/GameObject.hpp"

namespace game {

class open : public platform::Component {
public:
    platform::Ref<platform::GameObject> envornment;

    void awake() override;
};

} // namespace game
