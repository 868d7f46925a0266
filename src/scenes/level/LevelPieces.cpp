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

int carCount(const LevelData& level) {
    int n = 0;
    for (const TrafficSpec& t : level.traffic) n += std::max(t.count, 0);
    return n;
}

// The pieces of one are the pieces of the other.
bool samePieces(const LevelData& a, const LevelData& b) { return sameLand(a, b) && carCount(a) == carCount(b); }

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
    const auto styles = roadStyles(level.road.width);
    for (std::size_t i = 0; i < styles.size(); ++i)
        p.road[i] = mesh::roadPieces(ground.road.samples(), styles[i], roadPieceLength);
    const int cars = carCount(level);
    p.cars.reserve(std::size_t(cars));
    for (int index = 0; index < cars; ++index)
        p.cars.push_back(content::car(index % content::carVariants, content::carPaint(index)));
    return p;
}

void preparePieces(const LevelData& level, std::shared_future<std::shared_ptr<const LevelGround>> ground) {
#ifdef __EMSCRIPTEN__ // no threads in the browser build: the scene builds them when it starts
    (void)level;
    (void)ground;
#else
    auto& p = prepared();
    if (p && samePieces(p->from, level)) return; // not taken yet
    p.reset(); // what was prepared for another level waits for its worker, then goes
    p.emplace(Prepared{level, std::async(std::launch::async, [level, ground] {
                                    return buildPieces(level, *ground.get());
                                })});
#endif
}

LevelPieces takePieces(const LevelData& level, const LevelGround& ground) {
    auto& p = prepared();
    if (p && samePieces(p->from, level)) {
        LevelPieces pieces = p->pieces.get();
        p.reset();
        return pieces;
    }
    return buildPieces(level, ground);
}

} // namespace game
