// Fixed steps per second of a level's physics: one of the game's loaded trucks (Truck2, nine
// logs on its bed) driving over a heightfield among ten kinematic traffic cars. Each iteration is one engine
// frame of exactly one 0.02 s fixed step (component fixed updates, the world step, pose
// write-back, contacts and interpolation), with the GUI off. Goal: >= 25,000 steps/s.
#include "../tests/support/TruckRig.hpp"
#include "platform/Install.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace platform;

namespace {

// Drives a traffic car round a circle, as the navigation agents move them.
class Circler : public Component {
public:
    glm::vec3 centre{0.0f};
    float radius = 20.0f, phase = 0.0f, speed = 12.0f;
    void fixedUpdate() override {
        phase += speed / radius * Time::fixedDeltaTime();
        transform().localPosition = centre + radius * glm::vec3(std::cos(phase), 0.0f, std::sin(phase));
        transform().localRotation = glm::angleAxis(-phase, glm::vec3(0, 1, 0));
    }
};

// state.range(0): 0 logs as cylinders, 1 logs as capsules, as the game builds them (Bullet has
// an exact capsule-capsule test; cylinders go through its iterative convex test).
// state.range(1): 1 logs are cargo, as the game loads them (held to the bed while the
// truck moves calmly), 0 every log is a free body all the time.
// state.range(2): steering in hundredths.
void BM_TruckLogsAndTraffic(benchmark::State& state) {
    Engine engine;
    engine.setGuiEnabled(false);
    installPhysics(engine);
    truck_rig::heightfield(engine);
    auto truck = truck_rig::makeTruck(engine, {0, 1.0f, 0});
    for (auto* log : truck.logs) {
        log->getComponent<RigidBody>()->cargo = state.range(1) == 1;
        if (state.range(0) == 0) {
            auto* c = log->getComponent<Collider>();
            c->shape = ColliderShape::Cylinder;
            c->size = {2.0f * c->radius, c->height, 2.0f * c->radius}; // as long, ends flat
        }
        // Its body exists already: switched off and on, it is built again with these settings.
        log->setActive(false);
        log->setActive(true);
    }
    for (int i = 0; i < 10; ++i) {
        GameObject* car = engine.createObject("Traffic" + std::to_string(i));
        car->tag = "Traffic";
        truck_rig::box(car, {1.8f, 1.5f, 4.2f}, {0, 1.0f, 0});
        car->addComponent<RigidBody>()->setKinematic(true);
        auto* c = car->addComponent<Circler>();
        c->centre = {float(i % 5) * 40.0f - 80.0f, 0.5f, float(i / 5) * 80.0f + 60.0f};
        c->phase = float(i);
    }
    for (int i = 0; i < 100; ++i) engine.frame(0.02); // settle
    truck.vehicle->setAutopilot(true);
    truck.vehicle->autopilotThrottle = 0.35f;
    // A circle keeps it on the terrain: steer 0.5 is a turn of about 0.35 g, twice what the
    // built-in driver allows in bends; 0.25 is about the driver's limit.
    truck.vehicle->autopilotSteer = float(state.range(2)) / 100.0f;
    const std::uint64_t before = Physics::stepCount();
    for (auto _ : state) engine.frame(0.02);
    const auto steps = Physics::stepCount() - before;
    state.SetItemsProcessed(std::int64_t(steps));
    state.counters["steps_per_s"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
    state.counters["truck_kmh"] = truck.vehicle->speedKmh();
    int onBed = 0;
    for (auto* log : truck.logs)
        onBed += glm::distance(log->transform().position(), truck.position()) < 6.0f ? 1 : 0;
    state.counters["logs_on_bed"] = onBed;
    state.counters["truck_from_origin_m"] = glm::length(truck.position());
    int riding = 0;
    for (auto* log : truck.logs) riding += log->getComponent<RigidBody>()->riding() ? 1 : 0;
    state.counters["logs_riding"] = riding;
}

} // namespace

BENCHMARK(BM_TruckLogsAndTraffic)->ArgsProduct({{0, 1}, {0, 1}, {50, 25}})->MinTime(3.0)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
