// Level 8 driven start to finish by the built-in driver, headless, as fast as the machine
// allows: simulated seconds per wall-clock second (goal: at least 500) and peak memory.
// The argument is the frame step in milliseconds (the --fixed-dt of a headless run).
#include "core/GameGUI.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/Trucks.hpp"
#include "scenes/content/ClipSynth.hpp"
#include "scenes/level/AutoDriver.hpp"
#include "platform/Engine.hpp"
#include "platform/Install.hpp"
#include "platform/Log.hpp"
#include "platform/NullDisplay.hpp"
#include "platform/Physics.hpp"
#include "platform/PrefStore.hpp"
#include "platform/Ui.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <sys/resource.h>

namespace {
using namespace platform;

double peakRssMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

void LevelEightWithTheDriver(benchmark::State& state) {
    const double dt = double(state.range(0)) / 1000.0;
    double simulated = 0, wall = 0, timeLeft = 0, logsLost = 0, logFrames = 0, ridingFrames = 0;
    for (auto _ : state) {
        game::resetProcessState();
        Engine engine;
        PrefStore::writeInt("level", 8);
        PrefStore::writeString("PlayerCar", "Truck4");
        PrefStore::writeInt("sound", 1);
        engine.setBuildList(game::buildList());
        engine.addSystem(std::make_unique<UiSystem>());
        installPhysics(engine);
        installAudio(engine, true);
        NullDisplay display(engine, 1280, 720); // as the headless game runs: nothing drawn
        game::content::ClipSynth::registerMakers();
        game::AutoDriver::requested = true;
        const auto start = std::chrono::steady_clock::now();
        engine.loadSceneImmediately(engine.sceneIndexOf("game"));
        double t = 0;
        GameObject* player = nullptr;
        while (!game::GameGUI::levelCompleted && !game::GameGUI::isCrashed && t < 600) {
            engine.frame(dt);
            t += dt;
            if (!player || !player->activeInHierarchy()) player = engine.findWithTag("Player");
            if (!player) continue;
            for (GameObject* child : player->children()) {
                auto* rb = child->tag == "Log" ? child->getComponent<RigidBody>() : nullptr;
                if (!rb) continue;
                logFrames += 1;
                ridingFrames += rb->riding() ? 1 : 0;
            }
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += t;
        GameObject* truck = engine.findWithTag("Player");
        if (truck) {
            timeLeft = truck->getComponent<game::GameGUI>()->TotalTime;
            logsLost = game::logCount(truck) - game::logsOnBed(truck);
        }
        if (!game::GameGUI::levelCompleted) state.SkipWithError("the driver did not finish level 8");
    }
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["simulated_s"] = simulated / double(state.iterations());
    state.counters["time_left_s"] = timeLeft;
    state.counters["logs_lost"] = logsLost;
    state.counters["peak_rss_mb"] = peakRssMb();
    // Share of the frames in which a log rode with the truck rather than as a free body.
    state.counters["logs_riding_share"] = logFrames > 0 ? ridingFrames / logFrames : 0.0;
}

} // namespace

BENCHMARK(LevelEightWithTheDriver)->Arg(100)->Arg(17)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
