/*
 * Reads the destination's position once, so later moves of that object are not followed.
 */
#include "core/Jeep.hpp"

namespace game {

void Jeep::start() {
    platform::NavMeshAgent* a = agent.get();
    platform::GameObject* d = dest.get();
    if (a && d) a->setDestination(d->transform().position());
}

} // namespace game
