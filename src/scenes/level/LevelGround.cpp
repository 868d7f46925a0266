#include "scenes/level/LevelGround.hpp"

#include "scenes/content/GroundDetail.hpp"
#include "scenes/level/LevelPieces.hpp"

#include <algorithm>
#include <future>
#include <string>
#include <cmath>

namespace game {
using namespace platform;

namespace {

float smoothstep(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Higher ground towards the terrain's edge frames the valley the road runs through.
void raiseRim(meshes::Heightfield& f, float size, float height) {
    for (int r = 0; r < f.rows; ++r)
        for (int c = 0; c < f.cols; ++c) {
            const glm::vec3 p = f.vertex(c, r);
            const float edge = std::max(std::abs(p.x), std::abs(p.z));
            f.at(c, r) += height * smoothstep(size * 0.33f, size * 0.5f, edge);
        }
}

// Each value becomes the mean of its neighbours within `half` places, `passes` times over.
void movingAverage(std::vector<float>& y, int half, int passes) {
    const std::size_t n = y.size();
    std::vector<float> tmp(n);
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t lo = i >= std::size_t(half) ? i - std::size_t(half) : 0;
            const std::size_t hi = std::min(n - 1, i + std::size_t(half));
            float sum = 0;
            for (std::size_t j = lo; j <= hi; ++j) sum += y[j];
            tmp[i] = sum / float(hi - lo + 1);
        }
        y.swap(tmp);
    }
}

// Road heights: the land's height along the centre line, averaged over a long window
// (about 50 m each side) and then held to the grade limit both ways; a last, shorter average
// rounds the kinks the limit leaves where a climb meets a descent (an average keeps the limit).
void settleRoadHeights(std::vector<meshes::RoadSample>& s, const meshes::Heightfield& f) {
    const std::size_t n = s.size();
    std::vector<float> y(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = f.heightAt(s[i].position.x, s[i].position.z);
    movingAverage(y, 25, 3);
    for (std::size_t i = 1; i < n; ++i) {
        const float ds = s[i].distance - s[i - 1].distance;
        y[i] = std::clamp(y[i], y[i - 1] - maxRoadGrade * ds, y[i - 1] + maxRoadGrade * ds);
    }
    for (std::size_t i = n - 1; i-- > 0;) {
        const float ds = s[i + 1].distance - s[i].distance;
        y[i] = std::clamp(y[i], y[i + 1] - maxRoadGrade * ds, y[i + 1] + maxRoadGrade * ds);
    }
    movingAverage(y, 10, 2);
    for (std::size_t i = 0; i < n; ++i) s[i].position.y = y[i];
}

// Distance to the centre line and the road's height there for every grid point near it,
// found by visiting only the grid points around each stretch of road.
void flattenAlongRoad(meshes::Heightfield& f, const std::vector<meshes::RoadSample>& s, float halfWidth,
                      float blend, std::vector<float>& distance) {
    distance.assign(f.heights.size(), roadDistanceCap);
    std::vector<float> roadY(f.heights.size(), 0.0f);
    const glm::vec2 ext = f.extent();
    const float reach = std::max(halfWidth + blend, roadDistanceCap);
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        const glm::vec2 a(s[i].position.x, s[i].position.z), b(s[i + 1].position.x, s[i + 1].position.z);
        const glm::vec2 lo = glm::min(a, b) - reach, hi = glm::max(a, b) + reach;
        const int c0 = std::max(0, int(std::floor((lo.x + ext.x * 0.5f) / f.cellSize)));
        const int c1 = std::min(f.cols - 1, int(std::ceil((hi.x + ext.x * 0.5f) / f.cellSize)));
        const int r0 = std::max(0, int(std::floor((lo.y + ext.y * 0.5f) / f.cellSize)));
        const int r1 = std::min(f.rows - 1, int(std::ceil((hi.y + ext.y * 0.5f) / f.cellSize)));
        const glm::vec2 ab = b - a;
        const float len2 = std::max(glm::dot(ab, ab), 1e-9f);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) {
                const glm::vec3 v = f.vertex(c, r);
                const glm::vec2 q(v.x, v.z);
                const float t = std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f);
                const float d = glm::length(q - (a + ab * t));
                const std::size_t k = std::size_t(r) * std::size_t(f.cols) + std::size_t(c);
                if (d < distance[k]) {
                    distance[k] = d;
                    roadY[k] = glm::mix(s[i].position.y, s[i + 1].position.y, t);
                }
            }
    }
    for (std::size_t k = 0; k < f.heights.size(); ++k) {
        const float d = distance[k];
        const float target = roadY[k] - 0.06f;
        if (d <= halfWidth) f.heights[k] = target;
        else if (d < halfWidth + blend) f.heights[k] = glm::mix(target, f.heights[k], smoothstep(halfWidth, halfWidth + blend, d));
    }
}

} // namespace

namespace {

constexpr float bankSlope = 0.4f;   // rise per metre of the banks, from the water's edge
constexpr float edgeDip = 0.3f;     // the land at the water's edge, below the surface
constexpr float shoreRing = 8.0f;   // metres past the edge whose lowest land sets the surface
constexpr float surfaceBelow = 0.6f; // the surface below that lowest land
constexpr float bankReach = 20.0f;  // metres past the edge counted as the water's banks
constexpr float bridgeClearance = 3.2f; // metres from the road down to the water under a bridge
constexpr float lakeBedSlope = 0.3f; // fall per metre of a lake's bed, from its shore

// Grid points within `reach` of the box lo..hi, visited as (index, position).
template <class Fn>
void forGridIn(const meshes::Heightfield& f, glm::vec2 lo, glm::vec2 hi, float reach, Fn fn) {
    const glm::vec2 ext = f.extent();
    const int c0 = std::max(0, int(std::floor((lo.x - reach + ext.x * 0.5f) / f.cellSize)));
    const int c1 = std::min(f.cols - 1, int(std::ceil((hi.x + reach + ext.x * 0.5f) / f.cellSize)));
    const int r0 = std::max(0, int(std::floor((lo.y - reach + ext.y * 0.5f) / f.cellSize)));
    const int r1 = std::min(f.rows - 1, int(std::ceil((hi.y + reach + ext.y * 0.5f) / f.cellSize)));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            const glm::vec3 v = f.vertex(c, r);
            fn(std::size_t(r) * std::size_t(f.cols) + std::size_t(c), glm::vec2(v.x, v.z));
        }
}

float segmentDistance(glm::vec2 q, glm::vec2 a, glm::vec2 b, float& t) {
    const glm::vec2 ab = b - a;
    t = std::clamp(glm::dot(q - a, ab) / std::max(glm::dot(ab, ab), 1e-9f), 0.0f, 1.0f);
    return glm::length(q - (a + ab * t));
}

// The land under a river or lake: for each grid point, its distance from the water's edge
// (negative inside) and the surface there. The bed falls away from the edge to `depth`, the
// banks rise from it at bankSlope; the land is only ever lowered, never where the road runs.
void digBed(LevelGround& g, std::size_t k, float edge, float surface, float depth, float toDeepest, float clear) {
    if (g.roadDistance[k] <= clear) return;
    const float target = edge < 0 ? surface - edgeDip - (depth - edgeDip) * std::clamp(-edge / toDeepest, 0.0f, 1.0f)
                                  : surface - edgeDip + edge * bankSlope;
    if (edge < bankReach) g.waterLevel[k] = std::max(g.waterLevel[k], surface);
    g.field.heights[k] = std::min(g.field.heights[k], target);
}

// The road's height nearest to a point, and how far off the centre line it is.
float roadHeightNear(const RoadPath& road, glm::vec2 q, float& off) {
    const float along = road.project({q.x, 0, q.y}, off);
    return road.at(along).position.y;
}

void shapeRiver(LevelGround& g, const WaterPlan& plan, float clear) {
    std::vector<glm::vec3> points;
    for (glm::vec2 p : plan.points) points.push_back(g.road.beside(p.x, p.y) * glm::vec3(1, 0, 1));
    const std::vector<meshes::RoadSample> samples = meshes::sampleSpline(points, 3.0f);
    const float half = plan.width * 0.5f;
    const std::size_t n = samples.size();
    // The lowest land round each stretch, outside the road's own; near the road, room for a
    // bridge over the water.
    std::vector<float> limit(n, 1e9f);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 c(samples[i].position.x, samples[i].position.z);
        forGridIn(g.field, c, c, half + shoreRing, [&](std::size_t k, glm::vec2 q) {
            if (g.roadDistance[k] > clear && glm::distance(q, c) <= half + shoreRing)
                limit[i] = std::min(limit[i], g.field.heights[k] - surfaceBelow);
        });
        float off = 0;
        const float roadY = roadHeightNear(g.road, c, off);
        if (std::abs(off) < half + shoreRing + clear) limit[i] = std::min(limit[i], roadY - bridgeClearance);
    }
    // A stretch with no land of its own round it (all road) takes its neighbour's limit.
    for (std::size_t i = 1; i < n; ++i)
        if (limit[i] > 1e8f) limit[i] = limit[i - 1];
    for (std::size_t i = n - 1; i-- > 0;)
        if (limit[i] > 1e8f) limit[i] = limit[i + 1];
    // A surface that runs smoothly along the course and stays under every limit.
    std::vector<float> surface = limit;
    for (int pass = 0; pass < 3; ++pass) {
        movingAverage(surface, pass == 0 ? 12 : 4, 2);
        for (std::size_t i = 0; i < n; ++i) surface[i] = std::min(surface[i], limit[i]);
    }
    WaterBody body;
    body.halfWidth = half;
    body.depth = plan.depth;
    for (std::size_t i = 0; i < n; ++i) body.line.push_back({samples[i].position.x, surface[i], samples[i].position.z});
    // Each grid point takes the nearest stretch of the course.
    std::vector<float> best(g.field.heights.size(), 1e9f), bestSurface(g.field.heights.size(), 0.0f);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const glm::vec2 a(body.line[i].x, body.line[i].z), b(body.line[i + 1].x, body.line[i + 1].z);
        forGridIn(g.field, glm::min(a, b), glm::max(a, b), half + bankReach, [&](std::size_t k, glm::vec2 q) {
            float t = 0;
            const float d = segmentDistance(q, a, b, t);
            if (d < best[k]) {
                best[k] = d;
                bestSurface[k] = glm::mix(body.line[i].y, body.line[i + 1].y, t);
            }
        });
    }
    const std::size_t firstBridge = g.bridges.size();
    // Where the course passes from one side of the road to the other, a bridge.
    float lastSide = 0;
    for (std::size_t i = 0; i < n; ++i) {
        float side = 0;
        const float along = g.road.project(body.line[i] * glm::vec3(1, 0, 1), side);
        if (i > 0 && (side > 0) != (lastSide > 0) && std::abs(side) < half + clear) {
            // Over the river and its banks, to where they have risen back to the road.
            const float banks = (edgeDip + bridgeClearance) / bankSlope;
            const float span = half / std::max(0.3f, std::abs(glm::dot(samples[i].tangent, g.road.at(along).right))) + banks;
            g.bridges.push_back({std::max(0.0f, along - span), std::min(g.road.length(), along + span), surface[i]});
        }
        lastSide = side;
    }
    // Away from its bridges a river digs no grid point whose cells reach the road's ground, so
    // no land face slopes from the shoulder down to its banks; under a bridge the bed comes
    // right up to it.
    const float wideClear = clear + g.field.cellSize * std::sqrt(2.0f);
    for (std::size_t k = 0; k < best.size(); ++k) {
        if (best[k] >= half + bankReach) continue;
        float keep = wideClear;
        if (g.roadDistance[k] <= wideClear) {
            const std::size_t c = k % std::size_t(g.field.cols), r = k / std::size_t(g.field.cols);
            const glm::vec3 v = g.field.vertex(int(c), int(r));
            float side = 0;
            const float along = g.road.project({v.x, 0, v.z}, side);
            for (std::size_t j = firstBridge; j < g.bridges.size(); ++j)
                if (along > g.bridges[j].from && along < g.bridges[j].to) keep = clear;
        }
        digBed(g, k, best[k] - half, bestSurface[k], plan.depth, half, keep);
    }
    g.water.push_back(std::move(body));
}

void shapeLake(LevelGround& g, const WaterPlan& plan, float clear) {
    WaterBody body;
    body.lake = true;
    body.depth = plan.depth;
    std::vector<glm::vec2> shore;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (glm::vec2 p : plan.points) {
        const glm::vec3 w = g.road.beside(p.x, p.y);
        shore.emplace_back(w.x, w.z);
        lo = glm::min(lo, shore.back());
        hi = glm::max(hi, shore.back());
    }
    // Signed distance from the shore, negative inside (even-odd rule).
    auto edgeOf = [&](glm::vec2 q) {
        float d = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = shore.size() - 1; i < shore.size(); j = i++) {
            float t = 0;
            d = std::min(d, segmentDistance(q, shore[j], shore[i], t));
            if ((shore[i].y > q.y) != (shore[j].y > q.y) &&
                q.x < shore[j].x + (shore[i].x - shore[j].x) * (q.y - shore[j].y) / (shore[i].y - shore[j].y))
                inside = !inside;
        }
        return inside ? -d : d;
    };
    std::vector<std::pair<std::size_t, float>> near;
    float level = 1e9f;
    forGridIn(g.field, lo, hi, bankReach, [&](std::size_t k, glm::vec2 q) {
        const float e = edgeOf(q);
        if (e < bankReach) near.emplace_back(k, e);
        if (e >= 0 && e <= shoreRing) level = std::min(level, g.field.heights[k] - surfaceBelow);
    });
    if (level > 1e8f) return;
    for (auto [k, e] : near) digBed(g, k, e, level, plan.depth, std::max(plan.depth, edgeDip) / lakeBedSlope, clear);
    for (glm::vec2 p : shore) body.line.emplace_back(p.x, level, p.y);
    g.water.push_back(std::move(body));
}

} // namespace

float LevelGround::waterLevelAt(float x, float z) const {
    if (waterLevel.empty()) return noWater;
    const glm::vec2 ext = field.extent();
    const int c = int(std::lround((x + ext.x * 0.5f) / field.cellSize));
    const int r = int(std::lround((z + ext.y * 0.5f) / field.cellSize));
    if (c < 0 || r < 0 || c >= field.cols || r >= field.rows) return noWater;
    return waterLevel[std::size_t(r) * std::size_t(field.cols) + std::size_t(c)];
}

bool LevelGround::wet(float x, float z, float above) const {
    const float level = waterLevelAt(x, z);
    return level > noWater && heightAt(x, z) < level + above;
}

float LevelGround::distanceToRoad(float x, float z) const {
    const glm::vec2 ext = field.extent();
    const int c = int(std::lround((x + ext.x * 0.5f) / field.cellSize));
    const int r = int(std::lround((z + ext.y * 0.5f) / field.cellSize));
    if (c < 0 || r < 0 || c >= field.cols || r >= field.rows) return roadDistanceCap;
    return roadDistance[std::size_t(r) * std::size_t(field.cols) + std::size_t(c)];
}

bool sameLand(const LevelData& a, const LevelData& b) {
    const TerrainSpec &s = a.terrain, &t = b.terrain;
    return s.size == t.size && s.cell == t.cell && s.hillHeight == t.hillHeight && s.hillWavelength == t.hillWavelength &&
           s.seed == t.seed && a.road.width == b.road.width && a.road.points == b.road.points && a.water == b.water;
}

namespace {

// The land of the last few levels, newest last; the land is immutable, so sharing it is safe.
// An entry may still be building on a worker (prepareLevel).
struct Kept {
    LevelData from;
    std::shared_future<std::shared_ptr<const LevelGround>> ground;
};
std::vector<Kept>& kept() {
    static std::vector<Kept> k;
    return k;
}

Kept* keptFor(const LevelData& level) {
    auto& k = kept();
    for (std::size_t i = 0; i < k.size(); ++i)
        if (sameLand(k[i].from, level)) {
            std::rotate(k.begin() + std::ptrdiff_t(i), k.begin() + std::ptrdiff_t(i) + 1, k.end());
            return &k.back();
        }
    return nullptr;
}

void keep(const LevelData& level, std::shared_future<std::shared_ptr<const LevelGround>> ground) {
    constexpr std::size_t keepCount = 2;
    auto& k = kept();
    if (k.size() == keepCount) k.erase(k.begin());
    k.push_back({level, std::move(ground)});
}

} // namespace

std::shared_ptr<const LevelGround> groundOf(const LevelData& level) {
    if (Kept* k = keptFor(level)) return k->ground.get();
    std::promise<std::shared_ptr<const LevelGround>> built;
    built.set_value(std::make_shared<const LevelGround>(buildGround(level)));
    keep(level, built.get_future().share());
    return kept().back().ground.get();
}

void prepareLevel(int number) {
    content::prepareGroundDetail();
    LevelData level;
    std::string error;
    if (!loadLevel(number, level, error)) return;
#ifdef __EMSCRIPTEN__ // no threads in the browser build: the scene builds it when it starts
    return;
#else
    Kept* k = keptFor(level);
    if (!k) {
        keep(level, std::async(std::launch::async, [level] { return std::make_shared<const LevelGround>(buildGround(level)); }).share());
        k = &kept().back();
    }
    preparePieces(level, k->ground);
#endif
}

LevelGround buildGround(const LevelData& level) {
    LevelGround g;
    const TerrainSpec& t = level.terrain;
    const int cells = std::max(2, int(std::lround(t.size / t.cell)));
    g.field = meshes::Heightfield(cells + 1, cells + 1, t.size / float(cells));
    g.field.addHills(t.hillHeight, t.hillWavelength, t.seed);
    raiseRim(g.field, t.size, 10 + t.hillHeight * 1.5f);

    std::vector<glm::vec3> points;
    for (const glm::vec2& p : level.road.points) points.emplace_back(p.x, 0, p.y);
    std::vector<meshes::RoadSample> samples = meshes::sampleSpline(points, 2.0f);
    settleRoadHeights(samples, g.field);
    const float halfWidth = roadGroundHalfWidth(level.road.width);
    flattenAlongRoad(g.field, samples, halfWidth, 16.0f, g.roadDistance);
    g.road = RoadPath(std::move(samples), level.road.width);
    if (!level.water.empty()) g.waterLevel.assign(g.field.heights.size(), LevelGround::noWater);
    for (const WaterPlan& w : level.water) {
        // A lake digs no grid point whose cells reach the road's ground, so no land face
        // slopes from the shoulder down to its banks and the verge keeps a straight edge.
        if (w.lake) shapeLake(g, w, halfWidth + g.field.cellSize * std::sqrt(2.0f));
        else shapeRiver(g, w, roadGroundHalfWidth(level.road.width));
    }
    return g;
}

} // namespace game
