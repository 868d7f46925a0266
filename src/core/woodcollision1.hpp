#pragma once
// On each log of the timber load: the first time the log lands on the ground it costs one
// chance. Later bounces, and touches of anything else, cost nothing.
#include "platform/GameObject.hpp"

namespace game {

class woodcollision1 : public platform::Component {
public:
    bool IsFall = false; // this log has already cost a chance

    void start() override;
    void onCollisionEnter(const platform::Collision& c) override;
};

} // namespace game
