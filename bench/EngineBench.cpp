// Frame overhead of the engine: 10,000 components that override update() only, alone and
// with 50 deferred calls scheduled per frame. Reports nanoseconds per component update and
// heap allocations per frame in steady state (counted by the operator new below).
//
//   build/EngineBench                      (all figures)
//   build/EngineBench --benchmark_filter=Deferred
#include "platform/Engine.hpp"
#include "platform/Ui.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

namespace {

std::size_t allocations = 0; // the engine runs on one thread

} // namespace

// GCC sees malloc/free behind the replaced operators once they are inlined and warns of a
// mismatch that is none: every pointer freed here came from the operator new below.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {
using namespace platform;

constexpr int componentCount = 10000;
constexpr int deferredPerFrame = 50;

class Spinner : public Component {
public:
    Spinner() {
        // Longer than any small-string buffer: scheduling it must still not allocate.
        registerMethod("RotateTheWheelsAfterTheDelay", [this] { ++delayed; });
    }
    void update() override { angle += 0.5f; }
    float angle = 0;
    int delayed = 0;
};

struct World {
    Engine engine;
    std::vector<Spinner*> spinners;
    World() {
        engine.addSystem(std::make_unique<UiSystem>());
        spinners.reserve(componentCount);
        for (int i = 0; i < componentCount; ++i)
            spinners.push_back(engine.createObject("Spinner")->addComponent<Spinner>());
        engine.frame(1.0 / 60.0); // starts
    }
    void schedule(int frame) {
        for (int i = 0; i < deferredPerFrame; ++i)
            spinners[std::size_t(frame * deferredPerFrame + i) % spinners.size()]->invoke("RotateTheWheelsAfterTheDelay", 0.5f);
    }
};

void report(benchmark::State& state, std::size_t allocs) {
    const double frames = double(state.iterations());
    state.counters["ns_per_update"] =
        benchmark::Counter(frames * componentCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = double(allocs) / frames;
}

void BM_FrameOfUpdates(benchmark::State& state) {
    const std::size_t beforeWorld = allocations;
    World w;
    state.counters["allocs_to_build"] = double(allocations - beforeWorld); // the counter counts
    for (int i = 0; i < 120; ++i) w.engine.frame(1.0 / 60.0); // steady state
    const std::size_t before = allocations;
    for (auto _ : state) w.engine.frame(1.0 / 60.0);
    report(state, allocations - before);
}
BENCHMARK(BM_FrameOfUpdates)->Unit(benchmark::kMicrosecond);

void BM_FrameOfUpdatesWithDeferredCalls(benchmark::State& state) {
    World w;
    int frame = 0;
    // Half a second of frames fills the queue; from then on 50 calls come due per frame.
    for (; frame < 120; ++frame) {
        w.schedule(frame);
        w.engine.frame(1.0 / 60.0);
    }
    const std::size_t before = allocations;
    for (auto _ : state) {
        w.schedule(frame++);
        w.engine.frame(1.0 / 60.0);
    }
    report(state, allocations - before);
    state.counters["pending_calls"] = double(w.engine.pendingDeferredCalls());
}
BENCHMARK(BM_FrameOfUpdatesWithDeferredCalls)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
