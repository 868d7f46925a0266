#pragma once
// Sweeps a shine highlight across a UI element from left to right and starts it over.
// Works on the anchored position of the element's own UI rectangle; y never changes.
#include "platform/Component.hpp"

#include <cstdint>

namespace game {

class shine_movement : public platform::Component {
public:
    std::int32_t move_step = 0;  // UI units per second
    std::int32_t move_start = 0; // the sweep starts over at x = -move_start
    std::int32_t move_end = 0;   // x at which the sweep starts over

    void update() override;
};

} // namespace game
