#include "scenes/level/LevelPieces.hpp"

#include "platform/Meshes.hpp"
#include "scenes/content/VehicleMeshes.hpp"

#include <optional>

namespace game {
using namespace platform;
namespace mesh = platform::meshes;

namespace {

// Metres of road per renderer (culled one by one, and each takes the stand-in of its own
// distance: short pieces keep the near detail to the near road).
constexpr float roadPieceLength = 60;

// The asphalt's grain shows through its paint a little; its edges are worn half to gravel
// and lighter, and the middle between the wheel paths darker, where oil drips. From the
// middle distance the sections are twice as long (a curve strays from its arc by a few
// centimetres), afar four times as long and no centre dashes (thinner than a pixel there),
// and farther still no edge lines either.
std::array<mesh::RoadStyle, 4> roadStyles(float width) {
    mesh::RoadStyle style;
    style.width = width;
    style.asphaltColor.a = groundKind::asphalt;
    style.paintColor.a = 0.5f * (groundKind::asphalt + groundKind::plain);
    style.vergeColor.a = groundKind::gravel;
    style.wornEdge = 0.5f;
    style.wornColor = glm::vec4(glm::vec3(style.asphaltColor) * 1.25f, 0.5f * (groundKind::gravel + groundKind::asphalt));
    style.centreBand = 1.2f;
    style.centreColor = glm::vec4(glm::vec3(style.asphaltColor) * 0.85f, groundKind::asphalt);
    mesh::RoadStyle mid = style;
    mid.spacing = style.spacing * 2;
    mesh::RoadStyle far = style;
    far.spacing = style.spacing * 4;
    far.dashes = false;
    far.wornEdge = far.centreBand = 0;
    mesh::RoadStyle farthest = far;
    farthest.edgeLineInset = -1;
    return {style, mid, far, farthest};
}

std::array<std::vector<platform::Mesh>, 4> roadStretches(const LevelData& level, const LevelGround& ground) {
    std::array<std::vector<platform::Mesh>, 4> road;
    const auto styles = roadStyles(level.road.width);
    for (std::size_t i = 0; i < styles.size(); ++i)
        road[i] = mesh::roadPieces(ground.road.samples(), styles[i], roadPieceLength);
    return road;
}

platform::Mesh car(int index) { return content::car(index % content::carVariants, content::carPaint(index)); }
platform::Mesh wreck(int kind, bool rusty) {
    const glm::vec4 rust{0.55f, 0.33f, 0.22f, 1}, faded{0.62f, 0.64f, 0.60f, 1};
    return content::car(kind, rusty ? rust : faded);
}
platform::Mesh brokenDownTruck() { return content::parkedTruck(2); }
platform::Mesh tractor() { return content::car(2, {0.95f, 0.55f, 0.12f, 1}); }

// The one of `key` in `made`, taken out of it, else made now.
template <class Key, class Make>
platform::Mesh take(std::map<Key, platform::Mesh>& made, const Key& key, Make&& make) {
    auto it = made.find(key);
    if (it == made.end()) return make();
    platform::Mesh m = std::move(it->second);
    made.erase(it);
    return m;
}
template <class Make>
platform::Mesh take(std::optional<platform::Mesh>& made, Make&& make) {
    if (!made) return make();
    platform::Mesh m = std::move(*made);
    made.reset();
    return m;
}

// What was prepared, for the level it was prepared for.
struct Prepared {
    LevelData from;
    std::future<LevelPieces> pieces;
};
std::optional<Prepared>& prepared() {
    static std::optional<Prepared> p;
    return p;
}

} // namespace

LevelPieces buildPieces(const LevelData& level, const LevelGround& ground) {
    LevelPieces p;
    p.road = roadStretches(level, ground);
    int cars = 0;
    for (const TrafficSpec& t : level.traffic) cars += std::max(t.count, 0);
    for (int index = 0; index < cars; ++index) p.cars.push_back(car(index));
    for (const ObstacleSpec& o : level.obstacles) {
        if (o.kind == 4 && !p.brokenDownTruck) p.brokenDownTruck = brokenDownTruck();
        if (o.kind == 4 || p.wrecks.count({o.kind, false})) continue;
        for (bool rusty : {false, true}) p.wrecks[{o.kind, rusty}] = wreck(o.kind, rusty); // which is drawn at random
    }
    if (!level.crossings.empty()) p.tractor = tractor();
    return p;
}

platform::Mesh takeCar(LevelPieces& pieces, int index) {
    if (index < 0 || std::size_t(index) >= pieces.cars.size() || pieces.cars[std::size_t(index)].positions.empty())
        return car(index);
    return std::move(pieces.cars[std::size_t(index)]);
}

platform::Mesh takeWreck(LevelPieces& pieces, int kind, bool rusty) {
    return take(pieces.wrecks, std::pair(kind, rusty), [&] { return wreck(kind, rusty); });
}

platform::Mesh takeBrokenDownTruck(LevelPieces& pieces) { return take(pieces.brokenDownTruck, brokenDownTruck); }

platform::Mesh takeTractor(LevelPieces& pieces) { return take(pieces.tractor, tractor); }

void preparePieces(const LevelData& level, std::shared_future<std::shared_ptr<const LevelGround>> ground) {
#ifdef __EMSCRIPTEN__ // no threads in the browser build: the scene builds them when it starts
    (void)level;
    (void)ground;
#else
    auto& p = prepared();
    if (p && sameLand(p->from, level)) return; // not taken yet
    p.reset(); // what was prepared for another level waits for its worker, then goes
    p.emplace(Prepared{level, std::async(std::launch::async, [level, ground] {
                                    return buildPieces(level, *ground.get());
                                })});
#endif
}

LevelPieces takePieces(const LevelData& level, const LevelGround& ground) {
    auto& p = prepared();
    if (p && sameLand(p->from, level)) {
        LevelPieces pieces = p->pieces.get();
        p.reset();
        return pieces;
    }
    LevelPieces now;
    now.road = roadStretches(level, ground);
    return now;
}

} // namespace game
