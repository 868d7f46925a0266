#pragma once
// Follows the player's truck from behind and above, easing towards its place so the view
// never jerks, never dips under the ground or into a bank, and never leaves a tree's crown
// between itself and the truck: where one would come into the sight line the camera moves in
// along that line at once, in front of the crown, and eases back out once it has passed; a
// crown too near the truck to get in front of is faded to a ghost while it is in the way.
#include "scenes/level/LevelGround.hpp"
#include "platform/GameObject.hpp"
#include "platform/Rendering.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace game {

// What can hide the truck from the camera: a tree's crown as an upright cylinder.
struct SightBlocker {
    glm::vec2 centre{0.0f}; // x, z
    float radius = 1.0f;
    float bottom = 0.0f, top = 1.0f; // world heights
    platform::Ref<platform::MeshRenderer> renderer; // the tree, faded while nothing else helps
};

class ChaseCamera : public platform::Component {
public:
    float distance = 13.0f;   // metres behind the truck
    float height = 5.5f;      // metres above it
    float lookHeight = 2.0f;  // metres above the truck's origin the camera aims at
    float followRate = 3.5f;  // 1/s: how quickly the camera closes on its place
    float groundClearance = 1.5f;
    float closest = 4.0f;     // metres from the aim point it comes in to at most, past a crown
    float releaseRate = 1.5f; // 1/s: how quickly it eases back out once the crown has passed
    std::shared_ptr<const LevelGround> ground;                // the active level's land, set when it is built
    std::shared_ptr<const std::vector<SightBlocker>> blockers; // the level's tree crowns

    void lateUpdate() override;
    // Snap to the place behind the truck (scene start, after a reset).
    void snap();
    // A knock: the view shakes by up to `metres`, dying away within half a second.
    void jolt(float metres) { shake_ = std::max(shake_, metres); }
    float shake() const { return shake_; }

    // Where along the segment from `from` to `to` (0..1) it first enters a blocker; 1 when clear.
    static float clearFraction(glm::vec3 from, glm::vec3 to, const std::vector<SightBlocker>& blockers);
    static float clearFraction(glm::vec3 from, glm::vec3 to, const SightBlocker& blocker);
    // The trees faded now, because they stand in the way too near the truck.
    std::size_t fadedCount() const { return faded_.size(); }

    void onDisable() override { fade({}); }

private:
    bool place(glm::vec3& eye, glm::vec3& aim) const;
    void keepInSight(glm::vec3 aim, glm::vec3& p, float dt);
    // Fades exactly these trees, giving the others their own look back.
    void fade(std::vector<platform::MeshRenderer*> now);
    struct Faded {
        platform::Ref<platform::MeshRenderer> renderer;
        platform::MaterialRef own;
    };
    std::vector<Faded> faded_;
    platform::Ref<platform::GameObject> target_;
    bool placed_ = false;
    glm::vec3 free_{0.0f}; // where the camera would be with no crown in the way
    float reach_ = 1.0f;   // the share of the sight line from the aim point it keeps, 1 = all of it
    float shake_ = 0.0f;   // metres the view is knocked about now
    float shakeClock_ = 0.0f;
};

} // namespace game
