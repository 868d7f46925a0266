#include "platform/Install.hpp"
#include "platform/Physics.hpp"
#include "platform/physics/PhysicsWorld.hpp"
#include "platform/physics/RaycastCar.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace platform;

namespace {

struct Seen {
    const void* body = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    btScalar fraction = -1;
};

Seen cast(WheelRaycaster& caster, const btVector3& from, const btVector3& to) {
    btVehicleRaycaster::btVehicleRaycasterResult r;
    Seen s;
    s.body = caster.castRay(from, to, r);
    if (s.body) {
        s.point = r.m_hitPointInWorld;
        s.normal = r.m_hitNormalInWorld;
        s.fraction = r.m_distFraction;
    }
    return s;
}

GameObject* solid(testing_support::TestWorld& w, const char* name, glm::vec3 at, glm::vec3 size, float mass = 0) {
    GameObject* o = w.make(name);
    o->transform().localPosition = at;
    o->transform().localRotation = glm::angleAxis(at.x * 0.3f, glm::normalize(glm::vec3(0.2f, 1, 0.1f)));
    o->addComponent<Collider>()->size = size;
    if (mass > 0) o->addComponent<RigidBody>()->mass = mass;
    return o;
}

// A car's wheel rays cast as one batch hit what each would hit cast alone by Bullet, to the
// bit: over bumpy ground with kerbs, a ramp, loose boxes, a parked car and the car itself
// (which they never see), from above, from inside things and past the ends of the ground, and
// with a ray too far from the others to be one of the batch.
TEST(WheelRays, CastTogetherTheyHitWhatEachHitsAlone) {
    testing_support::TestWorld w;
    installPhysics(w.engine);
    GameObject* land = w.make("Land");
    auto* ground = land->addComponent<Collider>();
    ground->shape = ColliderShape::Heightfield;
    ground->rows = ground->cols = 21;
    ground->cellSize = 2.0f;
    for (int r = 0; r < 21; ++r)
        for (int k = 0; k < 21; ++k) ground->heights.push_back(1.0f + std::sin(float(k) * 0.7f) * std::cos(float(r) * 0.4f));
    GameObject* ramp = w.make("Ramp");
    auto* slope = ramp->addComponent<Collider>();
    slope->shape = ColliderShape::TriangleMesh;
    slope->points = {{-6, 1, 2}, {-2, 1, 2}, {-2, 3, 8}, {-6, 3, 8}};
    slope->triangles = {0, 1, 2, 0, 2, 3};
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-18, 18), unit(0, 1);
    for (int i = 0; i < 12; ++i) solid(w, "Kerb", {across(rng), 1.5f, across(rng)}, {0.4f + 2 * unit(rng), 0.3f, 3 * unit(rng) + 0.4f});
    for (int i = 0; i < 6; ++i) solid(w, "Crate", {across(rng), 4 + 2 * unit(rng), across(rng)}, {0.8f, 0.8f, 0.8f}, 20);
    GameObject* parked = solid(w, "Parked", {7, 2.2f, -5}, {1.9f, 1.5f, 4.6f}, 1400);
    parked->getComponent<RigidBody>()->setKinematic(true);
    GameObject* car = solid(w, "Car", {0, 2.5f, 0}, {2, 1, 4}, 1200);
    w.frames(20, 0.02);

    PhysicsWorld& physics = *PhysicsWorld::current();
    const btRigidBody* self = physics.bodyOf(*car->getComponent<RigidBody>());
    ASSERT_NE(self, nullptr);
    WheelRaycaster caster(physics.world(), self);
    const btVector3 centre = self->getWorldTransform().getOrigin();
    int hits = 0, selfStart = 0;
    for (int k = 0; k < 600; ++k) {
        // Four wheels' rays about a car's length apart (some from under the car itself), and
        // every tenth batch a ray 30 m off.
        const btVector3 at = k % 7 == 0 ? centre : btVector3(across(rng) * 1.3f, 0, across(rng) * 1.3f);
        std::vector<std::pair<btVector3, btVector3>> rays;
        for (int i = 0; i < 4; ++i) {
            const btVector3 from(at.x() + (i % 2 ? 1.0f : -1.0f) + unit(rng) * 0.1f, -0.5f + 4 * unit(rng),
                                 at.z() + (i < 2 ? 2.2f : -2.2f));
            rays.push_back({from, from + btVector3(unit(rng) - 0.5f, -(0.5f + 3 * unit(rng)), unit(rng) - 0.5f)});
        }
        if (k % 10 == 0) rays.push_back({rays[0].first + btVector3(30, 0, 0), rays[0].second + btVector3(30, 0, 0)});
        std::vector<Seen> alone;
        for (auto& [from, to] : rays) alone.push_back(cast(caster, from, to));
        caster.beginWheels();
        for (std::size_t i = 0; i < rays.size(); ++i) {
            const Seen together = cast(caster, rays[i].first, rays[i].second);
            ASSERT_EQ(together.body, alone[i].body) << "batch " << k << " ray " << i;
            EXPECT_NE(together.body, static_cast<const void*>(self));
            for (int a = 0; a < 3; ++a) {
                EXPECT_EQ(together.point[a], alone[i].point[a]) << k << " " << i;
                EXPECT_EQ(together.normal[a], alone[i].normal[a]) << k << " " << i;
            }
            EXPECT_EQ(together.fraction, alone[i].fraction) << k << " " << i;
            hits += together.body != nullptr;
        }
        caster.endWheels();
        if (k % 7 == 0) ++selfStart;
    }
    EXPECT_GT(hits, 600) << "most rays reach the ground or something on it";
    EXPECT_GT(selfStart, 50);
}

} // namespace
