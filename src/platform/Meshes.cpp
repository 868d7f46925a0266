#include "platform/Meshes.hpp"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::meshes {
namespace {

constexpr float pi = glm::pi<float>();

glm::mat4 at(glm::vec3 p) { return glm::translate(glm::mat4(1.0f), p); }
glm::mat4 turned(glm::vec3 p, float degrees, glm::vec3 axis) {
    return glm::rotate(at(p), glm::radians(degrees), axis);
}

std::uint32_t hash(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// 0..1 from integers.
float hash01(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0) {
    return float(hash(a * 73856093U ^ hash(b * 19349663U ^ hash(c * 83492791U)))) / 4294967295.0f;
}

glm::vec4 shade(glm::vec4 c, float factor) { return {glm::vec3(c) * factor, c.a}; }

// Flat triangles and quads, one colour per face.
struct Builder {
    Mesh m;
    void tri(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec4 col) {
        glm::vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
        const auto base = std::uint32_t(m.positions.size());
        for (const glm::vec3& p : {a, b, c}) {
            m.positions.push_back(p);
            m.normals.push_back(n);
            m.colors.push_back(col);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    // Corners counter-clockwise seen from the side the face looks to. The two triangles
    // share their diagonal's corners: four vertices, not six (vertex work is what software
    // rasterisers spend most on).
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 col) {
        glm::vec3 n = glm::cross(b - a, c - a) + glm::cross(c - a, d - a);
        const float len = glm::length(n);
        if (len < 1e-12f) {
            tri(a, b, c, col);
            tri(a, c, d, col);
            return;
        }
        n /= len;
        const auto base = std::uint32_t(m.positions.size());
        for (const glm::vec3& p : {a, b, c, d}) {
            m.positions.push_back(p);
            m.normals.push_back(n);
            m.colors.push_back(col);
        }
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // A quad of a convex solid around `inside`: turned so it faces away from it.
    void outwardQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 inside, glm::vec4 col) {
        if (glm::dot(glm::cross(b - a, c - a) + glm::cross(c - a, d - a), (a + b + c + d) / 4.0f - inside) < 0)
            std::swap(b, d);
        quad(a, b, c, d, col);
    }
    void add(const Mesh& part, const glm::mat4& t, glm::vec4 tint = glm::vec4(1.0f)) { m.append(part, t, tint); }
    Mesh done() {
        m.computeBounds();
        return std::move(m);
    }
};

// Eight corners: bottom -x-z, +x-z, +x+z, -x+z, then the top in the same order.
Mesh hexahedron(const std::array<glm::vec3, 8>& c, glm::vec4 col) {
    Builder b;
    glm::vec3 mid(0.0f);
    for (auto& p : c) mid += p / 8.0f;
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (auto& f : faces) b.outwardQuad(c[f[0]], c[f[1]], c[f[2]], c[f[3]], mid, col);
    return b.done();
}

// A box whose top face is shorter than its bottom: topFront/topBack are how far the top's
// front and back edges come in from the bottom's (a sloped windscreen or bonnet).
Mesh wedge(glm::vec3 size, float topFront, float topBack, glm::vec4 col, float topNarrow = 0.0f) {
    const glm::vec3 h = size * 0.5f;
    const float tx = h.x - topNarrow;
    return hexahedron({glm::vec3{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
                       {-tx, h.y, -h.z + topBack}, {tx, h.y, -h.z + topBack}, {tx, h.y, h.z - topFront},
                       {-tx, h.y, h.z - topFront}},
                      col);
}

// Shared-vertex icosphere, faces turned outwards (flattened by the callers).
Mesh icosphereShared(int detail) {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    Mesh m;
    m.positions = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : m.positions) p = glm::normalize(p);
    m.indices = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6,
                 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7,
                 9, 8, 1};
    for (int level = 0; level < detail; ++level) {
        std::vector<std::uint32_t> next;
        auto mid = [&](std::uint32_t a, std::uint32_t b) {
            m.positions.push_back(glm::normalize(m.positions[a] + m.positions[b]));
            return std::uint32_t(m.positions.size() - 1);
        };
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            const std::uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        m.indices = std::move(next);
    }
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
    return m;
}

Mesh flatten(Mesh shared, glm::vec4 col) {
    shared.colors.assign(shared.positions.size(), col);
    shared.computeFlatNormals();
    shared.computeBounds();
    return shared;
}

} // namespace

MeshRef share(Mesh mesh) {
    mesh.computeBounds();
    return std::make_shared<Mesh>(std::move(mesh));
}

// ---- primitives ----

Mesh box(glm::vec3 size, glm::vec4 color) { return wedge(size, 0.0f, 0.0f, color); }

Mesh cylinder(float radius, float height, int segments, glm::vec4 color) {
    segments = std::max(segments, 3);
    Builder b;
    const float h = height * 0.5f;
    auto rim = [&](int i, float y) {
        const float a = 2.0f * pi * float(i) / float(segments);
        return glm::vec3(radius * std::cos(a), y, radius * std::sin(a));
    };
    for (int i = 0; i < segments; ++i) {
        b.quad(rim(i, -h), rim(i, h), rim(i + 1, h), rim(i + 1, -h), color);
        b.tri({0, h, 0}, rim(i + 1, h), rim(i, h), color);
        b.tri({0, -h, 0}, rim(i, -h), rim(i + 1, -h), color);
    }
    return b.done();
}

namespace {
// A cone's sides, with or without its base disc.
Mesh coneShell(float radius, float height, int segments, glm::vec4 color, bool base) {
    segments = std::max(segments, 3);
    Builder b;
    auto rim = [&](int i) {
        const float a = 2.0f * pi * float(i) / float(segments);
        return glm::vec3(radius * std::cos(a), 0.0f, radius * std::sin(a));
    };
    for (int i = 0; i < segments; ++i) {
        b.tri(rim(i), {0, height, 0}, rim(i + 1), color);
        if (base) b.tri({0, 0, 0}, rim(i), rim(i + 1), color);
    }
    return b.done();
}

// A trunk: the sides of a cylinder standing on the origin (its ends are hidden in the
// ground and the crown).
Mesh trunk(float radius, float height, int segments) {
    Builder b;
    auto rim = [&](int i, float y) {
        const float a = 2.0f * pi * float(i) / float(segments);
        return glm::vec3(radius * std::cos(a), y, radius * std::sin(a));
    };
    for (int i = 0; i < segments; ++i) b.quad(rim(i, 0), rim(i, height), rim(i + 1, height), rim(i + 1, 0), colors::bark);
    return b.done();
}
} // namespace

Mesh cone(float radius, float height, int segments, glm::vec4 color) {
    return coneShell(radius, height, segments, color, true);
}

Mesh plane(glm::vec2 size, glm::vec4 color) {
    Builder b;
    const glm::vec2 h = size * 0.5f;
    b.quad({-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, color);
    b.m.uvs = {{0, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}};
    return b.done();
}

Mesh sphere(float radius, int detail, glm::vec4 color) {
    Mesh m = icosphereShared(std::clamp(detail, 0, 4));
    for (auto& p : m.positions) p *= radius;
    return flatten(std::move(m), color);
}

// ---- terrain ----

Heightfield::Heightfield(int c, int r, float cell, float height)
    : cols(std::max(c, 2)), rows(std::max(r, 2)), cellSize(cell),
      heights(std::size_t(cols) * std::size_t(rows), height) {}

glm::vec3 Heightfield::vertex(int col, int row) const {
    const glm::vec2 half = extent() * 0.5f;
    return {float(col) * cellSize - half.x, at(col, row), float(row) * cellSize - half.y};
}

float Heightfield::heightAt(float x, float z) const {
    if (cols < 2 || rows < 2 || heights.empty()) return 0.0f;
    const glm::vec2 half = extent() * 0.5f;
    const float fx = std::clamp((x + half.x) / cellSize, 0.0f, float(cols - 1));
    const float fz = std::clamp((z + half.y) / cellSize, 0.0f, float(rows - 1));
    const int c = std::min(int(fx), cols - 2), r = std::min(int(fz), rows - 2);
    const float tx = fx - float(c), tz = fz - float(r);
    const float h00 = at(c, r), h10 = at(c + 1, r), h01 = at(c, r + 1), h11 = at(c + 1, r + 1);
    // Cells split along the (c,r)-(c+1,r+1) diagonal, as the mesh draws them.
    if (tz >= tx) return h00 + (h11 - h01) * tx + (h01 - h00) * tz;
    return h00 + (h10 - h00) * tx + (h11 - h10) * tz;
}

namespace {
float valueNoise(float x, float z, std::uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    const auto ix = std::uint32_t(std::int32_t(fx)), iz = std::uint32_t(std::int32_t(fz));
    float tx = x - fx, tz = z - fz;
    tx = tx * tx * (3 - 2 * tx);
    tz = tz * tz * (3 - 2 * tz);
    const float a = hash01(ix, iz, seed), b = hash01(ix + 1, iz, seed);
    const float c = hash01(ix, iz + 1, seed), d = hash01(ix + 1, iz + 1, seed);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), tz) * 2.0f - 1.0f;
}
} // namespace

void Heightfield::addHills(float amplitude, float wavelength, std::uint32_t seed) {
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const glm::vec3 p = vertex(c, r);
            float h = 0, amp = 1, freq = 1.0f / std::max(wavelength, 1e-3f), total = 0;
            for (int octave = 0; octave < 4; ++octave) {
                h += amp * valueNoise(p.x * freq, p.z * freq, seed + std::uint32_t(octave) * 101u);
                total += amp;
                amp *= 0.45f;
                freq *= 2.1f;
            }
            at(c, r) += amplitude * h / total;
        }
}

glm::vec4 defaultTerrainColor(glm::vec3 p, glm::vec3 n) {
    const float wobble = 0.92f + 0.16f * hash01(std::uint32_t(std::int32_t(std::floor(p.x * 0.5f))),
                                                 std::uint32_t(std::int32_t(std::floor(p.z * 0.5f))), 7u);
    glm::vec4 c;
    if (n.y > 0.93f) c = colors::grass;
    else if (n.y > 0.80f) c = glm::mix(colors::dirt, colors::grass, (n.y - 0.80f) / 0.13f);
    else c = glm::mix(colors::rock, colors::dirt, std::clamp((n.y - 0.6f) / 0.2f, 0.0f, 1.0f));
    return shade(c, wobble);
}

namespace {
// Cells [c0, c1) x [r0, r1) of the field.
Mesh terrainCells(const Heightfield& f, const TerrainColoring& coloring, int c0, int c1, int r0, int r1) {
    Builder b;
    const std::size_t tris = std::size_t(std::max(c1 - c0, 0)) * std::size_t(std::max(r1 - r0, 0)) * 2;
    b.m.positions.reserve(tris * 3);
    b.m.normals.reserve(tris * 3);
    b.m.colors.reserve(tris * 3);
    b.m.indices.reserve(tris * 3);
    auto face = [&](glm::vec3 a, glm::vec3 c1v, glm::vec3 c2v) {
        const glm::vec3 n = glm::normalize(glm::cross(c1v - a, c2v - a));
        b.tri(a, c1v, c2v, coloring ? coloring((a + c1v + c2v) / 3.0f, n) : colors::grass);
    };
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            const glm::vec3 p00 = f.vertex(c, r), p10 = f.vertex(c + 1, r);
            const glm::vec3 p01 = f.vertex(c, r + 1), p11 = f.vertex(c + 1, r + 1);
            face(p00, p01, p11);
            face(p00, p11, p10);
        }
    return b.done();
}
} // namespace

Mesh terrain(const Heightfield& f, const TerrainColoring& coloring) {
    if (f.cols < 2 || f.rows < 2) return Mesh{};
    return terrainCells(f, coloring, 0, f.cols - 1, 0, f.rows - 1);
}

std::vector<Mesh> terrainChunks(const Heightfield& f, int chunkCells, const TerrainColoring& coloring) {
    std::vector<Mesh> out;
    if (f.cols < 2 || f.rows < 2) return out;
    chunkCells = std::max(chunkCells, 1);
    for (int r = 0; r < f.rows - 1; r += chunkCells)
        for (int c = 0; c < f.cols - 1; c += chunkCells)
            out.push_back(terrainCells(f, coloring, c, std::min(c + chunkCells, f.cols - 1), r,
                                       std::min(r + chunkCells, f.rows - 1)));
    return out;
}

// ---- roads ----

namespace {
glm::vec3 catmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

glm::vec3 horizontalUnit(glm::vec3 v, glm::vec3 fallback) {
    v.y = 0;
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// The centre line at a distance along it, interpolated between samples.
RoadSample sampleAt(const std::vector<RoadSample>& s, float d) {
    if (d <= s.front().distance) return s.front();
    if (d >= s.back().distance) return s.back();
    auto it = std::lower_bound(s.begin(), s.end(), d,
                               [](const RoadSample& a, float value) { return a.distance < value; });
    const RoadSample& hi = *it;
    const RoadSample& lo = *(it - 1);
    const float span = hi.distance - lo.distance;
    const float t = span > 1e-6f ? (d - lo.distance) / span : 0.0f;
    RoadSample r;
    r.position = glm::mix(lo.position, hi.position, t);
    r.tangent = horizontalUnit(glm::mix(lo.tangent, hi.tangent, t), lo.tangent);
    r.right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), r.tangent));
    r.distance = d;
    return r;
}
} // namespace

std::vector<RoadSample> sampleSpline(const std::vector<glm::vec3>& pts, float spacing) {
    std::vector<RoadSample> out;
    if (pts.size() < 2) return out;
    spacing = std::max(spacing, 0.05f);
    // Dense polyline first, then even spacing by arc length.
    std::vector<glm::vec3> dense;
    std::vector<float> length;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const glm::vec3 p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1];
        const glm::vec3 p3 = pts[std::min(i + 2, n - 1)];
        const int steps = std::clamp(int(glm::length(p2 - p1) / spacing * 4.0f), 4, 4096);
        for (int k = 0; k < steps; ++k) dense.push_back(catmullRom(p0, p1, p2, p3, float(k) / float(steps)));
    }
    dense.push_back(pts.back());
    length.push_back(0.0f);
    for (std::size_t i = 1; i < dense.size(); ++i) length.push_back(length.back() + glm::length(dense[i] - dense[i - 1]));

    const float total = length.back();
    const int count = std::max(1, int(std::ceil(total / spacing)));
    out.reserve(std::size_t(count) + 1);
    std::size_t j = 0;
    for (int k = 0; k <= count; ++k) {
        const float d = total * float(k) / float(count);
        while (j + 2 < dense.size() && length[j + 1] < d) ++j;
        const float span = length[j + 1] - length[j];
        const float t = span > 1e-6f ? std::clamp((d - length[j]) / span, 0.0f, 1.0f) : 0.0f;
        RoadSample s;
        s.position = glm::mix(dense[j], dense[j + 1], t);
        s.distance = d;
        out.push_back(s);
    }
    const glm::vec3 firstDir = horizontalUnit(pts.back() - pts.front(), {0, 0, 1});
    for (std::size_t i = 0; i < out.size(); ++i) {
        const glm::vec3 a = out[i == 0 ? 0 : i - 1].position, b = out[std::min(i + 1, out.size() - 1)].position;
        out[i].tangent = horizontalUnit(b - a, i > 0 ? out[i - 1].tangent : firstDir);
        out[i].right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), out[i].tangent));
    }
    return out;
}

float splineLength(const std::vector<RoadSample>& samples) {
    return samples.empty() ? 0.0f : samples.back().distance;
}

namespace {
// A strip along the road between two offsets across it (metres to the right of the centre),
// from distance d0 to d1, lifted by `lift`.
void strip(Builder& b, const std::vector<RoadSample>& s, float d0, float d1, float left, float right,
           float lift, float leftDrop, float rightDrop, float step, glm::vec4 col) {
    const int pieces = std::max(1, int(std::ceil((d1 - d0) / step)));
    RoadSample prev = sampleAt(s, d0);
    auto edge = [&](const RoadSample& r, float off, float drop) {
        return r.position + r.right * off + glm::vec3(0, lift - drop, 0);
    };
    for (int i = 1; i <= pieces; ++i) {
        const RoadSample next = sampleAt(s, d0 + (d1 - d0) * float(i) / float(pieces));
        b.quad(edge(prev, left, leftDrop), edge(next, left, leftDrop), edge(next, right, rightDrop),
               edge(prev, right, rightDrop), col);
        prev = next;
    }
}
} // namespace

namespace {
// The stretch of road from distance d0 to d1 (dashes that start in it belong to it).
Mesh roadStretch(const std::vector<RoadSample>& s, const RoadStyle& st, float d0, float d1) {
    Builder b;
    const float half = st.width * 0.5f, step = std::max(st.spacing, 0.1f);
    strip(b, s, d0, d1, -half, half, 0, 0, 0, step, st.asphaltColor);
    if (st.vergeWidth > 0) {
        strip(b, s, d0, d1, -half - st.vergeWidth, -half, 0, st.vergeDrop, 0, step, st.vergeColor);
        strip(b, s, d0, d1, half, half + st.vergeWidth, 0, 0, st.vergeDrop, step, st.vergeColor);
    }
    const float lift = 0.02f, lw = st.lineWidth * 0.5f;
    if (st.edgeLineInset >= 0) {
        const float e = half - st.edgeLineInset;
        strip(b, s, d0, d1, -e - lw, -e + lw, lift, 0, 0, step, st.paintColor);
        strip(b, s, d0, d1, e - lw, e + lw, lift, 0, 0, step, st.paintColor);
    }
    const float period = std::max(st.dashLength + st.gapLength, 0.1f), total = s.back().distance;
    for (float d = st.gapLength * 0.5f; d < total; d += period)
        if (d >= d0 && d < d1) strip(b, s, d, std::min(d + st.dashLength, total), -lw, lw, lift, 0, 0, step, st.paintColor);
    return b.done();
}
} // namespace

Mesh road(const std::vector<RoadSample>& s, const RoadStyle& st) {
    if (s.size() < 2) return Mesh{};
    return roadStretch(s, st, 0, s.back().distance);
}

std::vector<Mesh> roadPieces(const std::vector<RoadSample>& s, const RoadStyle& st, float pieceLength) {
    std::vector<Mesh> out;
    if (s.size() < 2) return out;
    const float total = s.back().distance;
    const int n = std::max(1, int(std::ceil(total / std::max(pieceLength, 1.0f))));
    for (int i = 0; i < n; ++i) out.push_back(roadStretch(s, st, total * float(i) / float(n), total * float(i + 1) / float(n)));
    return out;
}

void flattenUnderRoad(Heightfield& f, glm::vec3 origin, const std::vector<RoadSample>& s, float halfWidth,
                      float blend, float below) {
    if (s.size() < 2) return;
    for (int r = 0; r < f.rows; ++r)
        for (int c = 0; c < f.cols; ++c) {
            const glm::vec3 p = origin + f.vertex(c, r);
            float best = 1e30f, roadY = 0;
            for (std::size_t i = 0; i + 1 < s.size(); ++i) {
                const glm::vec2 a(s[i].position.x, s[i].position.z), b2(s[i + 1].position.x, s[i + 1].position.z);
                const glm::vec2 q(p.x, p.z), ab = b2 - a;
                const float len2 = glm::dot(ab, ab);
                const float t = len2 > 1e-9f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                const float d = glm::length(q - (a + ab * t));
                if (d < best) {
                    best = d;
                    roadY = glm::mix(s[i].position.y, s[i + 1].position.y, t);
                }
            }
            const float target = roadY - below - origin.y;
            if (best <= halfWidth) f.at(c, r) = target;
            else if (best < halfWidth + blend) {
                float t = (best - halfWidth) / std::max(blend, 1e-3f);
                t = t * t * (3 - 2 * t);
                f.at(c, r) = glm::mix(target, f.at(c, r), t);
            }
        }
}

// ---- vehicles ----

namespace {

Mesh wheelMesh(float radius, float width) {
    Builder b;
    const glm::mat4 axisX = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 0, 1));
    b.add(cylinder(radius, width, 12, colors::tyre), axisX);
    b.add(cylinder(radius * 0.55f, width + 0.04f, 6, colors::rim), axisX);
    b.add(box({width + 0.06f, radius * 0.25f, radius * 0.25f}, colors::steel), glm::mat4(1.0f));
    return b.done();
}

struct TruckShape {
    glm::vec4 paint;
    float wheelRadius, wheelWidth, track;   // track: distance between left and right wheel centres
    std::vector<float> axles;               // z of each axle, front first
    float frameLength, frameWidth;
    float cabLength, cabHeight, cabWidth;
    float hoodLength, hoodHeight;           // 0 = a cab-over (flat front)
    float bedLength, bedWidth;
    int stakesPerSide;
    bool stacks, roofLights, bullBar;
    float massKg;
};

TruckShape truckShape(int v) {
    switch (v) {
    case 1: // cab-over, red, three axles
        return {{0.78f, 0.14f, 0.12f, 1}, 0.52f, 0.34f, 2.0f, {2.9f, -1.6f, -2.9f}, 8.6f, 1.0f,
                1.9f, 2.5f, 2.45f, 0.0f, 0.0f, 5.4f, 2.45f, 4, false, false, false, 11000};
    case 2: // long-bonnet tractor, blue, chrome stacks
        return {{0.16f, 0.32f, 0.72f, 1}, 0.56f, 0.36f, 2.05f, {3.4f, -1.7f, -3.0f}, 9.6f, 1.0f,
                1.8f, 2.3f, 2.35f, 2.1f, 1.55f, 5.0f, 2.45f, 4, true, false, false, 13000};
    case 3: // heavy off-road, green, big wheels and a bull bar
        return {{0.22f, 0.45f, 0.20f, 1}, 0.72f, 0.50f, 2.2f, {2.6f, -1.3f, -2.7f}, 8.0f, 1.1f,
                2.1f, 2.2f, 2.5f, 1.2f, 1.75f, 4.6f, 2.55f, 3, false, true, true, 14000};
    default: // small bonneted flatbed, yellow, two axles
        return {{0.95f, 0.70f, 0.12f, 1}, 0.48f, 0.32f, 1.85f, {2.2f, -2.2f}, 7.0f, 0.9f,
                1.6f, 2.0f, 2.2f, 1.3f, 1.25f, 4.2f, 2.2f, 3, false, false, false, 8000};
    }
}

void addCab(Builder& b, const TruckShape& t, float frontZ, float floorY) {
    const glm::vec4 trim = shade(t.paint, 0.7f);
    float cabFront = frontZ;
    if (t.hoodLength > 0) {
        const float hz = frontZ - t.hoodLength * 0.5f;
        b.add(wedge({t.cabWidth * 0.86f, t.hoodHeight - floorY, t.hoodLength}, 0.25f, 0.0f, t.paint, 0.1f),
              at({0, floorY + (t.hoodHeight - floorY) * 0.5f, hz}));
        b.add(box({t.cabWidth * 0.7f, 0.5f, 0.06f}, colors::steel), at({0, floorY + 0.45f, frontZ + 0.02f}));
        cabFront = frontZ - t.hoodLength;
    }
    const float cz = cabFront - t.cabLength * 0.5f, ch = t.cabHeight;
    // Body of the cab with a sloped windscreen; the glass sits just proud of it.
    b.add(wedge({t.cabWidth, ch, t.cabLength}, 0.35f, 0.05f, t.paint, 0.08f), at({0, floorY + ch * 0.5f, cz}));
    b.add(wedge({t.cabWidth * 0.84f, ch * 0.36f, t.cabLength + 0.02f}, 0.33f, 0.05f, colors::glass, 0.1f),
          at({0, floorY + ch * 0.70f, cz}));
    b.add(box({t.cabWidth + 0.04f, ch * 0.32f, t.cabLength * 0.46f}, colors::glass),
          at({0, floorY + ch * 0.68f, cz - 0.05f}));
    b.add(box({t.cabWidth + 0.06f, 0.1f, t.cabLength + 0.06f}, trim), at({0, floorY + 0.1f, cz}));
    for (float side : {-1.0f, 1.0f})
        b.add(box({0.32f, 0.2f, 0.12f}, {1.0f, 0.97f, 0.82f, 1}),
              at({side * t.cabWidth * 0.33f, floorY + 0.3f, frontZ + 0.03f}));
    b.add(box({t.cabWidth + 0.1f, 0.22f, 0.2f}, colors::steel), at({0, floorY - 0.05f, frontZ + 0.05f}));
    if (t.stacks)
        for (float side : {-1.0f, 1.0f})
            b.add(cylinder(0.08f, 2.2f, 8, colors::rim),
                  at({side * (t.cabWidth * 0.5f + 0.12f), floorY + 1.6f, cabFront - t.cabLength - 0.05f}));
    if (t.roofLights) {
        b.add(box({t.cabWidth * 0.8f, 0.1f, 0.2f}, colors::steel), at({0, floorY + ch + 0.05f, cabFront - 0.3f}));
        for (int i = 0; i < 4; ++i)
            b.add(box({0.18f, 0.16f, 0.1f}, {1.0f, 0.95f, 0.7f, 1}),
                  at({(float(i) - 1.5f) * 0.45f, floorY + ch + 0.16f, cabFront - 0.25f}));
    }
    if (t.bullBar)
        for (float y : {0.35f, 0.75f})
            b.add(box({t.cabWidth * 0.95f, 0.1f, 0.1f}, colors::steel), at({0, floorY + y - 0.2f, frontZ + 0.3f}));
}

} // namespace

TruckParts truck(int variant) {
    variant = ((variant % truckVariants) + truckVariants) % truckVariants;
    const TruckShape t = truckShape(variant);
    TruckParts parts;
    parts.paint = t.paint;
    parts.massKg = t.massKg;
    parts.wheelRadius = t.wheelRadius;
    parts.wheelWidth = t.wheelWidth;
    parts.wheel = wheelMesh(t.wheelRadius, t.wheelWidth);
    for (std::size_t i = 0; i < t.axles.size(); ++i)
        for (float side : {-1.0f, 1.0f}) {
            parts.wheelPositions.push_back({side * t.track * 0.5f, t.wheelRadius, t.axles[i]});
            parts.wheelSteers.push_back(i == 0);
        }

    Builder b;
    const float frameY = t.wheelRadius + 0.05f, frontZ = t.frameLength * 0.5f + 0.2f;
    b.add(box({t.frameWidth, 0.28f, t.frameLength}, colors::steel), at({0, frameY, 0.2f}));
    const float floorY = frameY + 0.2f;
    addCab(b, t, frontZ, floorY);
    // Mudguards over every wheel.
    for (const glm::vec3& w : parts.wheelPositions)
        b.add(box({t.wheelWidth + 0.12f, 0.08f, t.wheelRadius * 2.3f}, shade(t.paint, 0.55f)),
              at({w.x, w.y + t.wheelRadius + 0.1f, w.z}));

    // The bed: a wooden floor with steel sides, a headboard behind the cab.
    const float bedBack = -t.frameLength * 0.5f + 0.2f;
    const float bedZ = bedBack + t.bedLength * 0.5f, bedTop = floorY + 0.3f;
    b.add(box({t.bedWidth, 0.16f, t.bedLength}, colors::wood), at({0, bedTop - 0.08f, bedZ}));
    for (float side : {-1.0f, 1.0f})
        b.add(box({0.08f, 0.24f, t.bedLength}, shade(t.paint, 0.8f)),
              at({side * (t.bedWidth * 0.5f - 0.04f), bedTop - 0.06f, bedZ}));
    b.add(box({t.bedWidth, 1.3f, 0.12f}, colors::steel), at({0, bedTop + 0.65f, bedZ + t.bedLength * 0.5f + 0.06f}));
    for (float side : {-1.0f, 1.0f})
        b.add(box({0.2f, 0.14f, 0.05f}, colors::red), at({side * (t.bedWidth * 0.5f - 0.2f), frameY, bedBack - 0.2f}));
    parts.body = b.done();

    parts.bedCenter = {0, bedTop, bedZ};
    parts.bedSize = {t.bedWidth, t.bedLength};
    for (int i = 0; i < t.stakesPerSide; ++i) {
        const float z = bedBack + 0.3f + (t.bedLength - 0.6f) * float(i) / float(std::max(t.stakesPerSide - 1, 1));
        for (float side : {-1.0f, 1.0f}) parts.stakePositions.push_back({side * (t.bedWidth * 0.5f - 0.06f), bedTop, z});
    }
    parts.chassisCenter = {0, (parts.body.boundsMin.y + parts.body.boundsMax.y) * 0.5f + 0.1f,
                           (parts.body.boundsMin.z + parts.body.boundsMax.z) * 0.5f};
    parts.chassisSize = {t.cabWidth, parts.body.boundsMax.y - t.wheelRadius, parts.body.boundsMax.z - parts.body.boundsMin.z};
    return parts;
}

glm::vec4 carPaint(int index) {
    static const glm::vec4 paints[] = {{0.80f, 0.15f, 0.15f, 1}, {0.15f, 0.35f, 0.75f, 1}, {0.92f, 0.92f, 0.90f, 1},
                                       {0.20f, 0.20f, 0.22f, 1}, {0.95f, 0.75f, 0.15f, 1}, {0.25f, 0.60f, 0.35f, 1},
                                       {0.60f, 0.60f, 0.65f, 1}};
    const int n = int(std::size(paints));
    return paints[((index % n) + n) % n];
}

Mesh car(int variant, glm::vec4 paint) {
    variant = ((variant % carVariants) + carVariants) % carVariants;
    struct Shape { float length, width, bodyH, cabinH, cabinLen, cabinZ, wheelR; bool bed; };
    static const Shape shapes[] = {
        {4.4f, 1.8f, 0.65f, 0.55f, 2.2f, -0.2f, 0.33f, false}, // sedan
        {3.8f, 1.7f, 0.65f, 0.6f, 2.0f, -0.45f, 0.31f, false}, // hatchback
        {4.9f, 1.95f, 0.9f, 1.0f, 3.6f, -0.5f, 0.34f, false},  // van
        {5.2f, 1.9f, 0.8f, 0.65f, 1.7f, 0.5f, 0.38f, true},    // pickup
    };
    const Shape& s = shapes[variant];
    Builder b;
    const float bodyY = s.wheelR + s.bodyH * 0.5f;
    b.add(wedge({s.width, s.bodyH, s.length}, 0.15f, 0.1f, paint), at({0, bodyY, 0}));
    const float cabinY = s.wheelR + s.bodyH + s.cabinH * 0.5f;
    const float slope = variant == 2 ? 0.4f : 0.55f;
    b.add(wedge({s.width * 0.9f, s.cabinH, s.cabinLen}, slope, variant == 1 ? 0.15f : 0.35f, paint, 0.08f),
          at({0, cabinY, s.cabinZ}));
    b.add(wedge({s.width * 0.92f, s.cabinH * 0.6f, s.cabinLen * 0.94f}, slope * 0.8f, 0.3f, colors::glass, 0.1f),
          at({0, cabinY + s.cabinH * 0.05f, s.cabinZ}));
    if (s.bed)
        for (float side : {-1.0f, 1.0f})
            b.add(box({0.08f, 0.35f, 1.9f}, paint), at({side * (s.width * 0.5f - 0.04f), s.wheelR + s.bodyH + 0.17f, -1.5f}));
    for (float side : {-1.0f, 1.0f}) {
        b.add(box({0.3f, 0.14f, 0.05f}, {1.0f, 0.97f, 0.85f, 1}), at({side * s.width * 0.32f, bodyY + 0.1f, s.length * 0.5f}));
        b.add(box({0.3f, 0.12f, 0.05f}, colors::red), at({side * s.width * 0.34f, bodyY + 0.12f, -s.length * 0.5f}));
    }
    const Mesh wheel = wheelMesh(s.wheelR, 0.24f);
    const float axle = s.length * 0.5f - s.wheelR - 0.35f;
    for (float z : {axle, -axle})
        for (float side : {-1.0f, 1.0f}) b.add(wheel, at({side * (s.width * 0.5f - 0.1f), s.wheelR, z}));
    return b.done();
}

// ---- load ----

Mesh log(float length, float radius, int segments) {
    segments = std::max(segments, 5);
    Builder b;
    const float h = length * 0.5f;
    auto rim = [&](int i, float z) {
        const float a = 2.0f * pi * float(i) / float(segments);
        return glm::vec3(radius * std::cos(a), radius * std::sin(a), z);
    };
    const glm::vec4 cut = colors::wood, ring = shade(colors::wood, 0.8f);
    for (int i = 0; i < segments; ++i) {
        const glm::vec4 barkShade = shade(colors::bark, 0.85f + 0.3f * hash01(std::uint32_t(i), 3u));
        b.quad(rim(i, -h), rim(i + 1, -h), rim(i + 1, h), rim(i, h), barkShade);
        b.tri({0, 0, h}, rim(i, h), rim(i + 1, h), i % 2 ? cut : ring);
        b.tri({0, 0, -h}, rim(i + 1, -h), rim(i, -h), i % 2 ? cut : ring);
    }
    return b.done();
}

Mesh stake(float height, float thickness) {
    Builder b;
    b.add(box({thickness, height, thickness}, colors::steel), at({0, height * 0.5f, 0}));
    b.add(box({thickness + 0.02f, 0.12f, thickness + 0.02f}, colors::red), at({0, height - 0.06f, 0}));
    return b.done();
}

// ---- scenery ----

namespace {
// Beyond this a tree shows its simple stand-in: about a hundred pixels tall at 720p.
float treeDetailDistance(float height) { return std::max(60.0f, height * 9.0f); }
} // namespace

Mesh pineTree(float height, std::uint32_t seed) {
    Builder b;
    const float trunkH = height * 0.3f;
    b.add(trunk(height * 0.035f, trunkH, 4), glm::mat4(1.0f));
    const float tone = 0.85f + 0.3f * hash01(seed, 11u);
    // Three tiers; only the lowest shows its underside.
    for (int i = 0; i < 3; ++i) {
        const float y = trunkH * 0.6f + float(i) * height * 0.22f;
        const float coneH = height * (0.45f - 0.07f * float(i));
        const float r = height * (0.24f - 0.055f * float(i)) * (0.9f + 0.2f * hash01(seed, std::uint32_t(i)));
        b.add(coneShell(r, coneH, 7, shade(colors::pine, tone * (0.9f + 0.08f * float(i))), i == 0),
              turned({0, y, 0}, 360.0f * hash01(seed, 20u + std::uint32_t(i)), {0, 1, 0}));
    }
    // Far away the tiers read as one cone.
    Builder far;
    far.add(trunk(height * 0.04f, trunkH, 3), glm::mat4(1.0f));
    far.add(coneShell(height * 0.23f, height * 0.82f, 6, shade(colors::pine, tone * 0.95f), false),
            at({0, trunkH * 0.6f, 0}));
    Mesh near = b.done();
    near.farMesh = std::make_shared<Mesh>(far.done());
    near.farDistance = treeDetailDistance(height);
    return near;
}

Mesh broadleafTree(float height, std::uint32_t seed) {
    Builder b;
    const float trunkH = height * 0.5f;
    b.add(trunk(height * 0.05f, trunkH, 4), glm::mat4(1.0f));
    const float tone = 0.85f + 0.3f * hash01(seed, 5u);
    const Mesh crown = sphere(1.0f, 0, shade(colors::leaves, tone));
    const glm::vec3 blobs[] = {{0, 0.7f, 0}, {0.17f, 0.58f, 0.1f}, {-0.15f, 0.6f, -0.1f}};
    const float sizes[] = {0.3f, 0.21f, 0.22f};
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 jitter(hash01(seed, 30u + std::uint32_t(i)) - 0.5f, 0, hash01(seed, 40u + std::uint32_t(i)) - 0.5f);
        const glm::mat4 t = glm::scale(at((blobs[i] + jitter * 0.08f) * height), glm::vec3(sizes[i] * height));
        b.add(crown, t, glm::vec4(glm::vec3(1.0f - 0.06f * float(i)), 1.0f));
    }
    Builder far;
    far.add(trunk(height * 0.06f, trunkH, 3), glm::mat4(1.0f));
    far.add(crown, glm::scale(at(glm::vec3(0, 0.66f, 0) * height), glm::vec3(0.34f * height)));
    Mesh near = b.done();
    near.farMesh = std::make_shared<Mesh>(far.done());
    near.farDistance = treeDetailDistance(height);
    return near;
}

Mesh rock(float size, std::uint32_t seed) {
    Mesh m = icosphereShared(1);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const float k = 0.75f + 0.45f * hash01(seed, std::uint32_t(i), 9u);
        m.positions[i] *= glm::vec3(size * k, size * k * 0.65f, size * k);
    }
    Mesh flat = flatten(std::move(m), colors::rock);
    for (std::size_t i = 0; i < flat.colors.size(); i += 3) {
        const glm::vec4 c = shade(colors::rock, 0.85f + 0.25f * hash01(seed, std::uint32_t(i), 2u));
        flat.colors[i] = flat.colors[i + 1] = flat.colors[i + 2] = c;
    }
    return flat;
}

Mesh roadPost() {
    Builder b;
    b.add(box({0.12f, 1.1f, 0.12f}, colors::white), at({0, 0.55f, 0}));
    b.add(box({0.13f, 0.18f, 0.13f}, colors::tyre), at({0, 0.85f, 0}));
    for (float z : {-0.07f, 0.07f}) b.add(box({0.08f, 0.12f, 0.02f}, colors::red), at({0, 0.85f, z}));
    return b.done();
}

Mesh roadSign(SignKind kind) {
    Builder b;
    const float poleH = 2.2f, plateY = poleH + 0.1f;
    b.add(cylinder(0.04f, poleH + 0.3f, 6, colors::rim), at({0, (poleH + 0.3f) * 0.5f, 0}));
    const glm::vec4 yellow{0.98f, 0.80f, 0.12f, 1}, black{0.08f, 0.08f, 0.08f, 1};
    const glm::mat4 face = at({0, plateY, -0.06f});
    switch (kind) {
    case SignKind::CurveLeft:
    case SignKind::CurveRight: {
        b.add(box({0.6f, 0.6f, 0.04f}, yellow), glm::rotate(face, glm::radians(45.0f), glm::vec3(0, 0, 1)));
        // An arrow: a shaft and a head, seen by a driver facing +z (its right is +x).
        const float dir = kind == SignKind::CurveRight ? 1.0f : -1.0f;
        b.add(box({0.08f, 0.36f, 0.02f}, black), at({-dir * 0.06f, plateY - 0.04f, -0.09f}));
        b.add(box({0.22f, 0.08f, 0.02f}, black), at({dir * 0.03f, plateY + 0.14f, -0.09f}));
        b.add(box({0.1f, 0.2f, 0.02f}, black), turned({dir * 0.13f, plateY + 0.14f, -0.09f}, 30.0f * dir, {0, 0, 1}));
        break;
    }
    case SignKind::Warning: {
        const Mesh plate = cylinder(0.5f, 0.04f, 3, colors::red);
        const glm::mat4 upright = glm::rotate(glm::rotate(face, glm::radians(90.0f), glm::vec3(1, 0, 0)),
                                              glm::radians(-90.0f), glm::vec3(0, 1, 0));
        b.add(plate, upright);
        b.add(cylinder(0.36f, 0.02f, 3, colors::white), glm::translate(upright, glm::vec3(0, 0.025f, 0)));
        b.add(box({0.06f, 0.2f, 0.02f}, black), at({0, plateY + 0.04f, -0.1f}));
        b.add(box({0.06f, 0.06f, 0.02f}, black), at({0, plateY - 0.12f, -0.1f}));
        break;
    }
    case SignKind::Stop: {
        const glm::mat4 upright = glm::rotate(glm::rotate(face, glm::radians(90.0f), glm::vec3(1, 0, 0)),
                                              glm::radians(22.5f), glm::vec3(0, 1, 0));
        b.add(cylinder(0.4f, 0.04f, 8, colors::red), upright);
        b.add(box({0.44f, 0.1f, 0.02f}, colors::white), at({0, plateY, -0.09f}));
        break;
    }
    case SignKind::Finish:
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 3; ++j)
                b.add(box({0.2f, 0.2f, 0.04f}, (i + j) % 2 ? black : colors::white),
                      at({(float(i) - 1.5f) * 0.2f, plateY + (float(j) - 1.0f) * 0.2f, -0.06f}));
        break;
    }
    return b.done();
}

Mesh finishArch(float width, float height) {
    Builder b;
    const glm::vec4 pillar{0.85f, 0.20f, 0.15f, 1}, black{0.08f, 0.08f, 0.08f, 1};
    for (float side : {-1.0f, 1.0f}) {
        b.add(box({0.5f, height, 0.5f}, pillar), at({side * width * 0.5f, height * 0.5f, 0}));
        b.add(box({0.8f, 0.3f, 0.8f}, colors::steel), at({side * width * 0.5f, 0.15f, 0}));
    }
    const int squares = std::max(4, int(width / 0.6f));
    const float sq = width / float(squares);
    for (int i = 0; i < squares; ++i)
        for (int j = 0; j < 2; ++j)
            b.add(box({sq, sq, 0.2f}, (i + j) % 2 ? black : colors::white),
                  at({-width * 0.5f + sq * (float(i) + 0.5f), height - sq * (float(j) + 0.5f), 0}));
    return b.done();
}

} // namespace platform::meshes
