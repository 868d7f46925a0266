#pragma once
// What the player's truck shows and sounds besides driving: tail lights that brighten while it
// brakes, a crash the player feels (the chase view knocked, sparks, a crunch) when it runs into
// something or loses speed all at once, and dust from the wheels that run on the verge or the
// grass. It also remembers what the truck first ran into that fails a level, for the failure
// dialog.
#include "platform/Audio.hpp"
#include "platform/GameObject.hpp"
#include "platform/Rendering.hpp"

#include <string>

namespace platform {
class RigidBody;
class VehiclePhysics;
} // namespace platform

namespace game {

class TruckFeedback : public platform::Component {
public:
    float hardKnock = 4.0f;   // m/s of speed lost within one physics step that counts as a crash
    float dustSpeed = 8.0f;   // km/h from which the wheels raise dust off the asphalt
    glm::vec4 tailDim{0.45f, 0.05f, 0.04f, 1.0f};
    glm::vec4 tailLit{1.0f, 0.18f, 0.12f, 1.0f};
    platform::Ref<platform::MeshRenderer> tailLights;
    platform::Ref<platform::AudioSource> effects; // plays the crunch

    // "Traffic", "TrafficCar" or "crashed" for the first such contact, else empty; and the
    // game time it happened.
    const std::string& firstHit() const { return firstHit_; }
    double firstHitTime() const { return firstHitTime_; }
    int crashes() const { return crashes_; }
    bool braking() const { return braking_; }

    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onCollisionEnter(const platform::Collision& c) override;

private:
    void crash(float strength, glm::vec3 at);
    void raiseDust(const platform::VehiclePhysics& v, float dt);
    platform::Ref<platform::RigidBody> body_;
    platform::Ref<platform::VehiclePhysics> vehicle_;
    platform::MaterialRef tailLook_;
    glm::vec3 lastVelocity_{0.0f}, lastPosition_{0.0f};
    bool measured_ = false, braking_ = false;
    float quiet_ = 0;      // seconds before the next crash may show
    float dustClock_ = 0;
    float roadHint_ = 0;   // metres along the road at the last look
    std::string firstHit_;
    double firstHitTime_ = 0;
    int crashes_ = 0;
};

} // namespace game
