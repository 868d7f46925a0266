#pragma once
// Switches on the truck named by "PlayerCar", the other three off, and sets the coins that a
// completed level pays with that truck.
#include "platform/GameObject.hpp"

#include <array>

namespace game {

class Controller : public platform::Component {
public:
    // The four trucks; their object names are the names the vehicle selection stores.
    std::array<platform::Ref<platform::GameObject>, 4> cars;
    // Coins paid for a completed level; process-wide, 0 until a truck is matched, and kept
    // from the previous gameplay scene when "PlayerCar" matches none.
    static int woodfall;
    static void resetStatics();

    static constexpr std::array<int, 4> rewards{15, 17, 24, 24};

    void start() override;
};

} // namespace game
