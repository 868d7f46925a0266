/*
 * Finds the stored truck name among the cars and uses its index for both activation and reward;
 * without a match nothing is changed.
 */
#include "core/Controller.hpp"

#include "platform/PrefStore.hpp"

namespace game {
using namespace platform;

int Controller::woodfall = 0;

void Controller::resetStatics() { woodfall = 0; }

void Controller::start() {
    const std::string chosen = PrefStore::readString("PlayerCar");
    int k = -1;
    for (int i = 0; i < int(cars.size()) && k < 0; ++i)
        if (cars[i] && cars[i]->name == chosen) k = i;
    if (k < 0) return;
    for (int i = 0; i < int(cars.size()); ++i)
        if (GameObject* car = cars[i].get()) car->setActive(i == k);
    // rewards runs parallel to cars, so both orders must agree.
    woodfall = rewards[k];
}

} // namespace game
