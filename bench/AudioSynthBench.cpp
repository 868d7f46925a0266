// Time to synthesize every game clip (the goal is under 50 ms in all), and each
// clip on its own. A level makes one place's bed and, with birdsong, the six calls after
// its first frame, one a frame: each should take a few ms at most. Run: build/AudioSynthBench
#include "scenes/content/AmbienceSynth.hpp"
#include "scenes/content/ClipSynth.hpp"
#include "scenes/content/MusicSynth.hpp"

#include <benchmark/benchmark.h>

#include <array>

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

static void bed(benchmark::State& state) {
    const auto make = std::array{AmbienceSynth::breeze, AmbienceSynth::wind, AmbienceSynth::pineWind, AmbienceSynth::rain};
    for (auto _ : state) benchmark::DoNotOptimize(make[std::size_t(state.range(0))](1));
}
BENCHMARK(bed)->ArgName("breeze_wind_pines_rain")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

static void birdCalls(benchmark::State& state) {
    for (auto _ : state)
        for (auto call : AmbienceSynth::calls) benchmark::DoNotOptimize(AmbienceSynth::bird(call));
}
BENCHMARK(birdCalls)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
