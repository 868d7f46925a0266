#pragma once
// The game's own steering wheel in the bottom-left corner: grabbed with the pointer, turned
// by the pointer's change of direction around its turning centre, clamped, and returned to
// the centre when released. Publishes its turn as the process-wide Steering::xAxis
// (-0.002 per degree: clockwise gives a positive axis). Works and draws only while enabled.
#include "platform/Component.hpp"
#include "platform/Gui.hpp"

#include <glm/glm.hpp>

namespace game {

class Steering : public platform::Component {
public:
    float maximumAngle = 500.0f;            // degrees each way
    float wheelSize = 290.0f;               // unused: the wheel's size follows the screen width
    glm::vec2 deltaPivot{0.0f, 0.0f};       // GUI pixels from the wheel rectangle's centre
    float wheelFreeSpeed = 200.0f;          // degrees per second back to the centre
    platform::TextureId wheelTexture = 0;   // the scene's picture; 0: the procedural wheel

    // The published steering value, wheelAngle x -0.002; kept when the component is disabled.
    static double xAxis;
    static void resetStatics();

    void start() override;
    void update() override;
    void onGui() override;

    // Reading for tests and the dev overlay.
    float angle() const { return wheelAngle; }
    bool held() const { return wheelBeingHeld; }
    const platform::Rect& rect() const { return wheelPosition; }
    glm::vec2 center() const { return wheelCenter; }

private:
    double directionAngle(glm::vec2 p) const;
    void publish() { xAxis = double(wheelAngle) * -0.002; }

    float wheelAngle = 0.0f;
    bool wheelBeingHeld = false;
    platform::Rect wheelPosition;
    glm::vec2 wheelCenter{0.0f};
    float wheelTempAngle = 0.0f;
    int w = 0;
    int h = 0;
};

} // namespace game
