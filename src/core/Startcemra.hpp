#pragma once
// The start zone of the opening camera orbit: the first collider to enter starts the orbit
// (CemraRotation); once the orbit is over the orbit camera is switched off.
#include "platform/GameObject.hpp"

namespace game {

class Startcemra : public platform::Component {
public:
    platform::Ref<platform::GameObject> cemra; // the orbiting camera's object
    static bool isteriger;                     // the start zone has been entered
    static void resetStatics();

    void start() override;
    void update() override;
    void onTriggerEnter(const platform::Collision& c) override;
};

} // namespace game
