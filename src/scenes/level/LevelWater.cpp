#include "scenes/level/LevelWater.hpp"

#include <algorithm>
#include <cmath>

namespace game {
using platform::Mesh;

namespace {

constexpr float edgeOverlap = 1.5f; // metres the surface reaches past the water's edge

void addVertex(Mesh& m, glm::vec3 p, glm::vec4 color) {
    m.positions.push_back(p);
    m.normals.emplace_back(0, 1, 0);
    m.colors.push_back(color);
}

// A triangle facing up, whatever order its corners come in.
void upTriangle(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
    if (n.y < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

float cross2(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

} // namespace

Mesh riverSurface(const WaterBody& river) {
    Mesh m;
    m.name = "river";
    const std::vector<glm::vec3>& line = river.line;
    if (line.size() < 2) return m;
    const float half = river.halfWidth + edgeOverlap;
    const glm::vec4 deep(0.85f, 0.85f, 0.85f, 1.0f), shallow(1.0f, 1.0f, 0.92f, 0.55f);
    // Rows across the course: the two ends are pushed out by the half width, under the
    // rounded ends of the bed.
    const std::size_t n = line.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 ahead = line[std::min(i + 1, n - 1)] - line[i > 0 ? i - 1 : 0];
        glm::vec3 t = glm::normalize(glm::vec3(ahead.x, 0, ahead.z));
        const glm::vec3 across(-t.z, 0, t.x);
        glm::vec3 c = line[i];
        if (i == 0) c -= t * river.halfWidth;
        if (i + 1 == n) c += t * river.halfWidth;
        addVertex(m, c - across * half, shallow);
        addVertex(m, c, deep);
        addVertex(m, c + across * half, shallow);
    }
    for (std::uint32_t i = 0; i + 1 < std::uint32_t(n); ++i) {
        const std::uint32_t a = i * 3, b = a + 3;
        for (std::uint32_t k = 0; k < 2; ++k) {
            upTriangle(m, a + k, b + k, b + k + 1);
            upTriangle(m, a + k, b + k + 1, a + k + 1);
        }
    }
    m.computeBounds();
    return m;
}

Mesh lakeSurface(const WaterBody& lake) {
    Mesh m;
    m.name = "lake";
    std::vector<glm::vec2> shore;
    for (const glm::vec3& p : lake.line) shore.emplace_back(p.x, p.z);
    const std::size_t n = shore.size();
    if (n < 3) return m;
    float area = 0;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) area += cross2(shore[j], shore[i]);
    const float turn = area > 0 ? 1.0f : -1.0f; // the outline's own sense of turning
    // Each corner pushed outward along the bisector of its two edges.
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 prev = shore[(i + n - 1) % n], next = shore[(i + 1) % n];
        const glm::vec2 e0 = glm::normalize(shore[i] - prev), e1 = glm::normalize(next - shore[i]);
        const glm::vec2 out0(e0.y * turn, -e0.x * turn), out1(e1.y * turn, -e1.x * turn);
        const glm::vec2 out = glm::normalize(out0 + out1);
        const float stretch = 1.0f / std::max(0.35f, glm::dot(out, out0));
        const glm::vec2 p = shore[i] + out * (edgeOverlap * stretch);
        addVertex(m, {p.x, lake.line[i].y, p.y}, glm::vec4(1.0f));
    }
    // Ear clipping: cut off corners that turn the outline's way and hold no other corner.
    std::vector<std::uint32_t> left(n);
    for (std::size_t i = 0; i < n; ++i) left[i] = std::uint32_t(i);
    auto at = [&](std::uint32_t k) { return glm::vec2(m.positions[k].x, m.positions[k].z); };
    while (left.size() > 3) {
        bool cut = false;
        for (std::size_t i = 0; i < left.size() && !cut; ++i) {
            const std::uint32_t a = left[(i + left.size() - 1) % left.size()], b = left[i], c = left[(i + 1) % left.size()];
            const glm::vec2 pa = at(a), pb = at(b), pc = at(c);
            if (cross2(pb - pa, pc - pb) * turn <= 0) continue;
            bool empty = true;
            for (std::uint32_t k : left) {
                if (k == a || k == b || k == c) continue;
                const glm::vec2 q = at(k);
                if (cross2(pb - pa, q - pa) * turn > 0 && cross2(pc - pb, q - pb) * turn > 0 && cross2(pa - pc, q - pc) * turn > 0)
                    empty = false;
            }
            if (!empty) continue;
            upTriangle(m, a, b, c);
            left.erase(left.begin() + std::ptrdiff_t(i));
            cut = true;
        }
        if (!cut) break; // a shore that crosses itself: what is left stays open
    }
    if (left.size() == 3) upTriangle(m, left[0], left[1], left[2]);
    m.computeBounds();
    return m;
}

glm::vec4 waterColor(const LevelLook& look) {
    const glm::vec3 body = glm::mix(look.skyTop, look.grass, 0.4f) * 0.42f;
    return {body, 0.82f};
}

} // namespace game
