#pragma once
// The Bullet raycast vehicle under a wheeled component (VehiclePhysics, WheeledVehicle):
// wheels read from the component's settings, a wheel-ray caster that sees solid ground but
// neither the car itself nor triggers, the wheel visuals, and putting the car back upright.
// Only the engine layer and its tests see this header (it carries Bullet).
#include "platform/Physics.hpp"
#include "platform/VehiclePhysics.hpp"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

struct btDbvtNode;

namespace platform {

struct SuspensionSettings {
    float restLength = 0.35f;       // m
    float travel = 0.3f;            // m
    float stiffness = 28.0f;        // per kg of the car
    float dampingCompression = 0.25f; // k in k·2·√stiffness
    float dampingRelaxation = 0.35f;
    float grip = 1.25f;
    float rollInfluence = 0.08f;
};

// Wheel rays see solid bodies other than the car itself (never triggers).
//
// Bullet walks its broadphase trees once for every ray. A car's wheel rays are cast together,
// with nothing moving in between, a few metres from one another: while they are (between
// beginWheels and endWheels) the leaves near the first are gathered in one walk, in the order
// a ray's walk meets them, and each ray is then cast as Bullet's own ray test casts it, against
// the gathered leaves its walk would reach: the same objects in the same order, so the same
// hit. A ray outside the gathered box, or one cast alone, is Bullet's to cast.
class WheelRaycaster : public btVehicleRaycaster {
public:
    WheelRaycaster(btDynamicsWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}
    void beginWheels() {
        batching_ = true;
        gathered_ = false;
    }
    void endWheels() { batching_ = false; }
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    void gather(const btVector3& lo, const btVector3& hi);
    bool castGathered(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb);

    btDynamicsWorld& world_;
    const btCollisionObject* self_;
    bool batching_ = false, gathered_ = false;
    btVector3 boxLo_{0, 0, 0}, boxHi_{0, 0, 0};
    std::vector<const btDbvtNode*> leaves_, stack_;
};

struct RaycastCar {
    Ref<RigidBody> rb;
    btRigidBody* chassis = nullptr;
    std::unique_ptr<WheelRaycaster> raycaster;
    std::unique_ptr<btRaycastVehicle> vehicle;
    std::vector<glm::vec3> rest;        // wheel centres at rest, object local
    std::vector<glm::quat> visualRest;  // wheel visuals' local rotation at start
    std::vector<float> spin;            // rolling angle of each wheel, radians
    btVector3 loadShift{0, 0, 0};       // the body's centre from the car's own, with a load riding (car axes)

    // When the component starts: finds the RigidBody (false and an error when there is none)
    // and takes the wheels' rest positions.
    bool setup(GameObject& owner, const char* component, const std::vector<VehicleWheel>& wheels);
    // Every fixed step: the Bullet vehicle on the body as it is now; false while the body is
    // not simulated (or kinematic: nothing to drive).
    bool attach(const std::vector<VehicleWheel>& wheels, const SuspensionSettings& s);
    void detach();
    // One step of Bullet's vehicle: suspension, tyres and their impulses on the body.
    void update(float dt);
    int wheelsOnGround() const;
    // Where the car's own centre of mass is now (the body's lies elsewhere with a load riding).
    btVector3 ownCentre() const { return chassis->getCenterOfMassPosition() - chassis->getWorldTransform().getBasis() * loadShift; }
    void spinWheels(const std::vector<VehicleWheel>& wheels, float speed, float dt);
    void placeVisuals(const std::vector<VehicleWheel>& wheels);
    // Upright where it is, slightly lifted, motion stopped.
    void resetUpright(Transform& t);
};

} // namespace platform
