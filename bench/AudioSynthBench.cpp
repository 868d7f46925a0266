// Time to synthesize every game clip (the goal is under 50 ms in all), and each
// clip on its own. Run: build/AudioSynthBench
#include "scenes/content/ClipSynth.hpp"
#include "scenes/content/MusicSynth.hpp"

#include <benchmark/benchmark.h>

using namespace platform;
using namespace game::content;

static void allClips(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(ClipSynth::all());
}
BENCHMARK(allClips)->Unit(benchmark::kMillisecond)->MinTime(1.0);

template <ClipRef (*Make)()>
static void oneClip(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(Make());
}
BENCHMARK(oneClip<ClipSynth::engine>)->Name("engine")->Unit(benchmark::kMillisecond);
BENCHMARK(oneClip<ClipSynth::horn>)->Name("horn")->Unit(benchmark::kMillisecond);
BENCHMARK(oneClip<ClipSynth::crash>)->Name("crash")->Unit(benchmark::kMillisecond);
BENCHMARK(oneClip<MusicSynth::menuMusic>)->Name("menu_music")->Unit(benchmark::kMillisecond);
BENCHMARK(oneClip<MusicSynth::gameMusic>)->Name("game_music")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
