#pragma once
// Keeps the deal wheel turning: a positive RotateSpeed turns it clockwise on screen.
#include "platform/GameObject.hpp"

#include <cstdint>

namespace game {

class is_daily_deal_present : public platform::Component {
public:
    platform::Ref<platform::GameObject> wheel; // an object with a UI rectangle
    std::int32_t RotateSpeed = 0;              // degrees per second

    void update() override;
};

} // namespace game
