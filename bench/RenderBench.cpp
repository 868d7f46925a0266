// Frame cost of a level-sized scene rendered offscreen at 1280x720, beside a frame that only
// clears and swaps and one of the sky alone, measured in the same run on the same GL context.
//
//   build/RenderBench                    (600 frames each; --benchmark_* flags as usual)
//   LP_NUM_THREADS=2 build/RenderBench   (llvmpipe with two rasteriser threads, as on 2 cores)
//
// Each benchmark reports the mean per frame (the benchmark's own time), p99_ms, and for the
// level its draw calls and triangles per frame. Every frame ends with glFinish so the
// rasteriser's work is counted in the frame that caused it.
#include "platform/Display.hpp"
#include "platform/Engine.hpp"
#include "platform/Meshes.hpp"
#include "scenes/content/PropMeshes.hpp"
#include "scenes/content/VehicleMeshes.hpp"
#include "platform/Rendering.hpp"
#include "platform/TerrainRenderer.hpp"
#include "platform/Ui.hpp"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <random>

using namespace platform;
namespace m = platform::meshes;
namespace content = game::content;

namespace {

// Three things hang on this number: the iterations of each benchmark, the room reserved for their
// samples, and the length of the camera's ride, so one run of LevelFrame goes along its stretch of
// road exactly once.
constexpr int frames = 600;

// The engine and display shared by the three benchmarks. The display is created with a reference
// to the engine and is declared after it, so it is destroyed first. When creation fails, display
// stays null and error holds the reason, which each benchmark checks before it draws.
struct Bench {
    Engine engine;
    std::unique_ptr<Display> display;
    std::string error;
    GameObject* camera = nullptr;
    std::vector<m::RoadSample> road;
    bool built = false;

    Bench() {
        engine.addSystem(std::make_unique<UiSystem>());
        DisplayOptions o;
        o.offscreen = true;
        // With vsync on, a swap could wait for the screen's refresh and the wait would be counted
        // as frame cost.
        o.vsync = false;
        display = createDisplay(engine, o, error);
    }
};

// Built on the first call and kept until the program exits, so whatever one benchmark adds to the
// engine is still there for the next.
Bench& bench() {
    static Bench b;
    return b;
}

// The position and yaw are relative to the parent, or to the world without one. The renderer is
// returned so that the caller can go on to change the object, as the tree loop does with its
// scale.
MeshRenderer* place(Engine& e, const std::string& name, const MeshRef& mesh, glm::vec3 at, float yawDeg = 0,
                    GameObject* parent = nullptr, bool shadows = true) {
    GameObject* o = e.createObject(name, parent);
    o->transform().localPosition = at;
    o->transform().localRotation = glm::angleAxis(glm::radians(yawDeg), glm::vec3(0, 1, 0));
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = mesh;
    r->castShadows = shadows;
    return r;
}

// Takes the first sample at or beyond d, without interpolating, so the result moves in steps of
// the sample spacing. Past the end it stays on the last sample; the list must not be empty.
glm::vec3 roadPoint(const std::vector<m::RoadSample>& s, float d) {
    for (const auto& x : s)
        if (x.distance >= d) return x.position;
    return s.back().position;
}

GameObject* addTruck(Engine& e, int variant, const m::RoadSample& at, bool loaded) {
    const content::TruckParts t = content::truck(variant);
    GameObject* root = e.createObject("Truck" + std::to_string(variant + 1));
    root->transform().localPosition = at.position + at.right * 2.0f;
    // The root has no parent, so its local position is also its world position, and a point one
    // tangent further on turns it along the road.
    root->transform().lookAt(root->transform().localPosition + at.tangent);
    place(e, "Body", m::share(t.body), {0, 0, 0}, 0, root);
    const MeshRef wheel = m::share(t.wheel);
    for (const glm::vec3& w : t.wheelPositions) place(e, "Wheel", wheel, w, 0, root);
    if (loaded) {
        const MeshRef log = m::share(content::log(t.bedSize.y - 0.2f, 0.28f));
        for (int i = 0; i < 10; ++i) {
            // Rows of four, every second row shifted by half a spacing. Logs 0 to 3 lie at x =
            // -0.87, -0.29, 0.29 and 0.87; logs 4 to 7 at -0.58, 0, 0.58 and 1.16, the last
            // clamped to 0.9; logs 8 and 9 are unshifted again at -0.87 and -0.29. The rows'
            // heights are 0.28, 0.78 and 1.28.
            const float x = (float(i % 4) - 1.5f) * 0.58f + (i >= 4 ? 0.29f : 0.0f) * float((i / 4) % 2);
            const float y = 0.28f + 0.5f * float(i / 4);
            place(e, "wood", log, t.bedCenter + glm::vec3(std::clamp(x, -0.9f, 0.9f), y, 0), 0, root);
        }
        const MeshRef stake = m::share(content::stake(t.stakeHeight));
        for (const glm::vec3& p : t.stakePositions) place(e, "Stake", stake, p, 0, root);
    }
    return root;
}

void buildLevel(Bench& b) {
    Engine& e = b.engine;
    // A fixed seed gives the same trees on every run of a build, so its figures can be compared.
    std::mt19937 rng(7);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };

    std::vector<glm::vec3> points;
    for (int i = 0; i <= 10; ++i) points.push_back({std::sin(float(i) * 0.9f) * 45.0f, 0, -500.0f + float(i) * 100.0f});
    m::Heightfield field(61, 221, 5.0f);
    field.addHills(14.0f, 90.0f, 3);
    b.road = m::sampleSpline(points, 2.0f);
    // The order matters: the road first takes its heights from the untouched hills, then the
    // ground is flattened to suit the road. Terrain, trees and posts come after both, since they
    // copy or read the finished field.
    for (auto& s : b.road) s.position.y = field.heightAt(s.position.x, s.position.z) + 0.3f;
    m::flattenUnderRoad(field, {0, 0, 0}, b.road, 6.0f, 10.0f, 0.1f);

    auto* terrain = e.createObject("Terrain")->addComponent<TerrainRenderer>();
    terrain->field = std::make_shared<m::Heightfield>(field);
    terrain->castShadows = false;
    GameObject* roadObject = e.createObject("Road");
    for (auto& piece : m::roadPieces(b.road)) place(e, "RoadPiece", m::share(std::move(piece)), {0, 0, 0}, 0, roadObject, false);

    const MeshRef trees[] = {m::share(content::pineTree(11, 1)), m::share(content::pineTree(14, 2)),
                             m::share(content::broadleafTree(9, 3)), m::share(content::broadleafTree(12, 4))};
    // Only accepted trees advance the count, so there are exactly 2000, 500 of each mesh, however
    // many spots are refused.
    for (int placed = 0; placed < 2000;) {
        const glm::vec3 p(uni(-145, 145), 0, uni(-545, 545));
        float nearest = 1e9f;
        // Every fourth sample is enough: they lie about 8 m apart, so on a straight a tree 11 m
        // from the nearest one checked is still at least sqrt(121 - 16), about 10.2 m, from the
        // road's middle line. Height is left out of the distance.
        for (std::size_t i = 0; i < b.road.size(); i += 4)
            nearest = std::min(nearest, glm::distance(glm::vec2(p.x, p.z), glm::vec2(b.road[i].position.x, b.road[i].position.z)));
        if (nearest < 11.0f) continue;
        MeshRenderer* r = place(e, "Tree", trees[placed % 4], {p.x, field.heightAt(p.x, p.z), p.z}, uni(0, 360));
        r->transform().localScale = glm::vec3(uni(0.8f, 1.25f));
        ++placed;
    }
    const MeshRef post = m::share(content::roadPost());
    for (float d = 0; d < m::splineLength(b.road); d += 25.0f) {
        // Samples are 2 m apart, so half the distance is the index: d = 25 gives 12, the sample at
        // 24 m. The minimum keeps the last post within the list.
        const auto& s = b.road[std::min(b.road.size() - 1, std::size_t(d / 2.0f))];
        for (float side : {-1.0f, 1.0f}) {
            const glm::vec3 p = s.position + s.right * side * 5.2f;
            place(e, "Post", post, {p.x, field.heightAt(p.x, p.z), p.z}, 0);
        }
    }
    place(e, "Finish", m::share(content::finishArch(12)), b.road.back().position, 0);

    // Samples 10, 70, 130 and 190, or about 20, 140, 260 and 380 m along the road. Only the first
    // truck carries logs and stakes.
    for (int v = 0; v < 4; ++v) addTruck(e, v, b.road[std::size_t(10 + v * 60)], v == 0);
    std::vector<MeshRef> cars;
    for (int i = 0; i < 8; ++i) cars.push_back(m::share(content::car(i % content::carVariants, content::carPaint(i))));
    for (int i = 0; i < 16; ++i) {
        // The highest index is 40 + 15 * 28 = 460, about 920 m along. The road covers 1000 m in z
        // alone, so it has enough samples; a shorter one would be read past its end.
        const auto& s = b.road[std::size_t(40 + i * 28)];
        const float side = i % 2 ? 1.0f : -1.0f;
        // Cars on the right face along the road; those on the left are turned by 180 degrees to
        // come the other way.
        const float yaw = glm::degrees(std::atan2(s.tangent.x, s.tangent.z)) + (side > 0 ? 0.0f : 180.0f);
        place(e, "TrafficCar", cars[std::size_t(i % 8)], s.position + s.right * side * 1.9f, yaw);
    }

    // The HUD of a level: a few panels and texts.
    GameObject* canvas = e.createObject("HudCanvas");
    canvas->addComponent<Canvas>();
    auto panel = [&](glm::vec2 at, glm::vec2 size, glm::vec2 anchor, const std::string& text) {
        GameObject* o = e.createObject("Panel", canvas);
        o->addComponent<RectTransform>()->at(at, size, anchor);
        o->addComponent<Image>()->color = {0, 0, 0, 0.45f};
        o->getComponent<Image>()->rounding = 10;
        if (!text.empty()) {
            auto* t = o->addComponent<Text>();
            t->text = text;
            t->fontSize = 30;
        }
    };
    panel({20, 20}, {260, 60}, {0, 0}, "Time 02:41");
    panel({-20, 20}, {220, 60}, {1, 0}, "Chances 3");
    for (int i = 0; i < 4; ++i) panel({40.0f + float(i) * 150.0f, -40}, {130, 130}, {0, 1}, "");

    b.camera = e.createObject("Main Camera");
    b.camera->addComponent<Camera>();
    b.built = true;
}

// The camera rides along the road behind the first truck's position, as the chase camera does.
void moveCamera(Bench& b, int frame) {
    // Moves 1.5 m a frame, from 10 m to 908.5 m at frame 599, then starts again.
    const float d = 10.0f + float(frame % frames) * (900.0f / float(frames));
    const glm::vec3 ahead = roadPoint(b.road, d + 15.0f), here = roadPoint(b.road, d);
    Transform& t = b.camera->transform();
    // Ten metres back and six up. The two road points must differ, or normalize would divide by
    // zero; at most 923.5 m is asked for, short of the road's end, where both would become the
    // last sample.
    t.localPosition = here + glm::vec3(0, 6.0f, 0) - glm::normalize(ahead - here) * 10.0f;
    t.lookAt(ahead + glm::vec3(0, 1.0f, 0));
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, const std::vector<double>& ms) {
    state.counters["p99_ms"] = percentile(ms, 0.99);
    double mean = 0;
    for (double x : ms) mean += x;
    state.counters["mean_ms"] = ms.empty() ? 0 : mean / double(ms.size());
}

// Times one frame of `work`, up to the rasteriser's last pixel, as the benchmark's iteration.
template <class Work>
void timeFrame(benchmark::State& state, std::vector<double>& ms, Work&& work) {
    const auto t0 = Clock::now();
    work();
    glFinish();
    const double d = std::chrono::duration<double>(Clock::now() - t0).count();
    // Takes seconds, and counts only because the benchmarks are registered with UseManualTime; the
    // samples kept for the percentile are in milliseconds.
    state.SetIterationTime(d);
    ms.push_back(d * 1000.0);
}

void EmptyFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.display) {
        state.SkipWithError(("no offscreen GL ES 3 context: " + b.error).c_str());
        return;
    }
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    std::vector<double> ms;
    ms.reserve(frames);
    for (auto _ : state) {
        timeFrame(state, ms, [&] {
            glClearColor(0.5f, 0.6f, 0.7f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SDL_GL_SwapWindow(window);
        });
    }
    report(state, ms);
}

// The sky alone over the whole picture (no camera: it is seen looking level), with clouds, far
// ridges and a forest band: what the sky costs where nothing in front of it hides any of it.
void SkyFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.display) {
        state.SkipWithError(("no offscreen GL ES 3 context: " + b.error).c_str());
        return;
    }
    // The level stays in the shared engine once built, and its camera and objects would then be
    // part of this frame.
    if (b.built) {
        state.SkipWithError("runs before the level is built");
        return;
    }
    RenderSettings& rs = RenderSettings::current();
    // The settings are shared with the level, so they are copied here and put back at the end;
    // otherwise LevelFrame would be drawn with this sky.
    const RenderSettings kept = rs;
    rs.cloudCover = 0.45f;
    rs.ridgeHeight = 0.08f;
    rs.forestHeight = 0.025f;
    for (int i = 0; i < 3; ++i) b.engine.frame(1.0 / 60.0); // the sky is worked out here
    glFinish();
    std::vector<double> ms;
    ms.reserve(frames);
    for (auto _ : state) timeFrame(state, ms, [&] { b.engine.frame(1.0 / 60.0); });
    report(state, ms);
    rs = kept;
}

void LevelFrame(benchmark::State& state) {
    Bench& b = bench();
    if (!b.display) {
        state.SkipWithError(("no offscreen GL ES 3 context: " + b.error).c_str());
        return;
    }
    if (!b.built) buildLevel(b);
    for (int i = 0; i < 3; ++i) b.engine.frame(1.0 / 60.0); // uploads and font baking happen here
    glFinish();
    std::vector<double> ms;
    ms.reserve(frames);
    double calls = 0, tris = 0, renderMs = 0;
    int frame = 0;
    for (auto _ : state) {
        // Outside the timed work, so searching the road samples is not counted as frame cost.
        moveCamera(b, frame++);
        timeFrame(state, ms, [&] { b.engine.frame(1.0 / 60.0); });
        calls += b.display->counters()->drawCalls;
        tris += double(b.display->counters()->triangles);
        renderMs += b.engine.lastTimings.renderMs;
    }
    report(state, ms);
    // TH_BENCH_SHOT=FILE.png keeps a picture of the level, 100 m down the road.
    if (const char* shot = std::getenv("TH_BENCH_SHOT")) {
        // Frame 60 is 10 + 60 * 1.5 = 100 m along. The loop is over by now, so neither this frame
        // nor the file writing enters the figures.
        moveCamera(b, 60);
        b.engine.frame(1.0 / 60.0);
        std::string error;
        if (!b.display->screenshot(shot, error)) std::fprintf(stderr, "screenshot: %s\n", error.c_str());
    }
    state.counters["draw_calls"] = calls / double(frame);
    state.counters["triangles"] = tris / double(frame);
    // The engine takes this time before glFinish is called, so it leaves out the wait for the
    // rasteriser that the frame time includes.
    state.counters["engine_render_ms"] = renderMs / double(frame);
}

} // namespace

// Registration order is running order: SkyFrame must come before LevelFrame, which fills the
// shared engine for good.
BENCHMARK(EmptyFrame)->Iterations(frames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SkyFrame)->Iterations(frames)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(LevelFrame)->Iterations(frames)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
