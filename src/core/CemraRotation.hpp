#pragma once
// Circles its camera about the vertical axis through the target, 3 degrees a frame (not
// scaled by frame time), while the start zone has been entered; stops 2 s after it began.
#include "platform/GameObject.hpp"

namespace game {

class CemraRotation : public platform::Component {
public:
    platform::Ref<platform::GameObject> target; // what the camera circles
    static bool iscermaoff;                     // the orbit is over
    static void resetStatics();

    CemraRotation();
    void stope();

    void start() override;
    void update() override;
};

} // namespace game
