#include "scenes/level/LevelGround.hpp"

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

float LevelGround::distanceToRoad(float x, float z) const {
    const glm::vec2 ext = field.extent();
    const int c = int(std::lround((x + ext.x * 0.5f) / field.cellSize));
    const int r = int(std::lround((z + ext.y * 0.5f) / field.cellSize));
    if (c < 0 || r < 0 || c >= field.cols || r >= field.rows) return roadDistanceCap;
    return roadDistance[std::size_t(r) * std::size_t(field.cols) + std::size_t(c)];
}

namespace {
// What the land is made from.
bool sameLand(const LevelData& a, const LevelData& b) {
    const TerrainSpec &s = a.terrain, &t = b.terrain;
    return s.size == t.size && s.cell == t.cell && s.hillHeight == t.hillHeight && s.hillWavelength == t.hillWavelength &&
           s.seed == t.seed && a.road.width == b.road.width && a.road.points == b.road.points;
}
} // namespace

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
    LevelData level;
    std::string error;
    if (!loadLevel(number, level, error) || keptFor(level)) return;
#ifdef __EMSCRIPTEN__ // no threads in the browser build: the scene builds it when it starts
    return;
#else
    keep(level, std::async(std::launch::async, [level] { return std::make_shared<const LevelGround>(buildGround(level)); }).share());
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
    const float halfWidth = level.road.width * 0.5f + 2.5f; // asphalt, verge and a little more
    flattenAlongRoad(g.field, samples, halfWidth, 16.0f, g.roadDistance);
    g.road = RoadPath(std::move(samples), level.road.width);
    return g;
}

} // namespace game
