#pragma once
// Switches on the chosen level's scenery ("level" in the store) and every other one off.
#include "platform/GameObject.hpp"

#include <vector>

namespace game {

class startlevel : public platform::Component {
public:
    // The scenery of each level: entry 0 is level 1, entry 1 level 2, and so on.
    std::vector<platform::Ref<platform::GameObject>> envornment;

    void start() override;
};

} // namespace game
