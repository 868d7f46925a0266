#pragma once
// Follows the player's truck from behind and above, easing towards its place so the view
// never jerks, and never dips under the ground or into a bank.
#include "scenes/level/LevelGround.hpp"
#include "platform/GameObject.hpp"

#include <memory>

namespace game {

class ChaseCamera : public platform::Component {
public:
    float distance = 13.0f;   // metres behind the truck
    float height = 5.5f;      // metres above it
    float lookHeight = 2.0f;  // metres above the truck's origin the camera aims at
    float followRate = 3.5f;  // 1/s: how quickly the camera closes on its place
    float groundClearance = 1.5f;
    std::shared_ptr<const LevelGround> ground; // the active level's land, set when it is built

    void lateUpdate() override;
    // Snap to the place behind the truck (scene start, after a reset).
    void snap();

private:
    bool place(glm::vec3& eye, glm::vec3& aim) const;
    platform::Ref<platform::GameObject> target_;
    bool placed_ = false;
};

} // namespace game
