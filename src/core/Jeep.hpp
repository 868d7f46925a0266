#pragma once
// Sends a scenery vehicle to its destination once, with the navigation-mesh agent; the agent
// finds its way and drives there by itself.
#include "platform/GameObject.hpp"
#include "platform/Navigation.hpp"

namespace game {

class Jeep : public platform::Component {
public:
    platform::Ref<platform::NavMeshAgent> agent;
    platform::Ref<platform::GameObject> dest;

    void start() override;
};

} // namespace game
