#pragma once
// Light rain round the camera: one mesh of thin streaks in a 40 m box, two boxes tall, that
// follows the camera and slides down through itself, so the fall never ends and costs one
// draw. Streaks are drawn faint and see-through, lit by the sky rather than the sun.
#include "platform/GameObject.hpp"
#include "platform/Rendering.hpp"

namespace game {

class Rain : public platform::Component {
public:
    int streaks = 700;
    float speed = 9;   // metres per second down
    float box = 40;    // metres across the box and the height of one box
    void awake() override;
    void lateUpdate() override;

private:
    float fall_ = 0;
};

} // namespace game
