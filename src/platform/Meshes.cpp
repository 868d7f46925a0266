/*
 * Turns sizes, height grids and centre lines into flat-shaded meshes, mostly by feeding faces to a
 * MeshBuilder and returning its done(). Solids either state their winding directly or have it
 * corrected against a point inside. For roads, sampleSpline turns control points into evenly
 * spaced samples, strip sweeps bands along them, and road or roadPieces assemble the bands.
 * flattenUnderRoad reads the same samples but changes the Heightfield, so it has to run before
 * terrain builds a mesh from that field.
 */
#include "platform/Meshes.hpp"

#include "platform/MeshBuilder.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::meshes {

namespace {
constexpr float pi = glm::pi<float>();
} // namespace

// The table lists each face's corners in order around its edge, bottom and top first, then the
// sides. Their windings are mixed, so outwardQuad turns each one against the mean of the corners,
// which lies inside any convex solid with volume.
Mesh hexahedron(const std::array<glm::vec3, 8>& c, glm::vec4 col) {
    MeshBuilder b;
    glm::vec3 mid(0.0f);
    for (auto& p : c) mid += p / 8.0f;
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (auto& f : faces) b.outwardQuad(c[f[0]], c[f[1]], c[f[2]], c[f[3]], mid, col);
    return b.done();
}

// The insets apply to the top corners only. With size (2, 1, 4) and topFront 1, the bottom runs
// from z = -2 to 2 and the top from -2 to 1.
Mesh wedge(glm::vec3 size, float topFront, float topBack, glm::vec4 col, float topNarrow) {
    const glm::vec3 h = size * 0.5f;
    const float tx = h.x - topNarrow;
    return hexahedron({glm::vec3{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
                       {-tx, h.y, -h.z + topBack}, {tx, h.y, -h.z + topBack}, {tx, h.y, h.z - topFront},
                       {-tx, h.y, h.z - topFront}},
                      col);
}

// Starts from the 12 corners and 20 faces of an icosahedron and splits each triangle into four per
// round, pushing new points out to the unit sphere. Colours, normals and bounds are left for
// flatShaded.
Mesh icosphere(int detail) {
    const float t = (1.0f + std::sqrt(5.0f)) * 0.5f;
    Mesh m;
    m.positions = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                   {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    for (auto& p : m.positions) p = glm::normalize(p);
    m.indices = {0, 11, 5, 0, 5, 1, 0, 1, 7, 0, 7, 10, 0, 10, 11, 1, 5, 9, 5, 11, 4, 11, 10, 2, 10, 7, 6,
                 7, 1, 8, 3, 9, 4, 3, 4, 2, 3, 2, 6, 3, 6, 8, 3, 8, 9, 4, 9, 5, 2, 4, 11, 6, 2, 10, 8, 6, 7,
                 9, 8, 1};
    for (int round = 0; round < detail; ++round) {
        std::vector<std::uint32_t> next;
        // Midpoints are made per triangle, so an edge between two faces gets two points at the
        // same place. Shape vertices by position, not by index, or such an edge opens up.
        auto mid = [&](std::uint32_t a, std::uint32_t b) {
            m.positions.push_back(glm::normalize(m.positions[a] + m.positions[b]));
            return std::uint32_t(m.positions.size() - 1);
        };
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const std::uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
            const std::uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            // Three corner triangles and the middle one, all wound like their parent.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        m.indices = std::move(next);
    }
    // The solid surrounds the origin, so the sum of a face's corners points outwards. A normal
    // against it means the winding has to be reversed.
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]],
                        c = m.positions[m.indices[i + 2]];
        if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
    return m;
}

Mesh flatShaded(Mesh shared, glm::vec4 col) {
    // The colours go in first, one per shared vertex, so that they match the positions when
    // computeFlatNormals splits them.
    shared.colors.assign(shared.positions.size(), col);
    shared.computeFlatNormals();
    shared.computeBounds();
    return shared;
}

MeshRef share(Mesh mesh) {
    mesh.computeBounds();
    return std::make_shared<Mesh>(std::move(mesh));
}

// ---- primitives ----

Mesh box(glm::vec3 size, glm::vec4 color) { return wedge(size, 0.0f, 0.0f, color); }

// Fewer than three segments would enclose nothing, so three is the least. The angle grows from +x
// towards +z, and the corner orders of the side, top and bottom faces below depend on that to face
// outwards.
Mesh cylinder(float radius, float height, int segments, glm::vec4 color) {
    segments = std::max(segments, 3);
    MeshBuilder b;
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

// Uses the same angle direction as cylinder. Without the base the cone is open from below, which
// saves one triangle per segment where nobody can see it.
Mesh cone(float radius, float height, int segments, glm::vec4 color, bool closedBase) {
    segments = std::max(segments, 3);
    MeshBuilder b;
    auto rim = [&](int i) {
        const float a = 2.0f * pi * float(i) / float(segments);
        return glm::vec3(radius * std::cos(a), 0.0f, radius * std::sin(a));
    };
    for (int i = 0; i < segments; ++i) {
        b.tri(rim(i), {0, height, 0}, rim(i + 1), color);
        if (closedBase) b.tri({0, 0, 0}, rim(i), rim(i + 1), color);
    }
    return b.done();
}

Mesh plane(glm::vec2 size, glm::vec4 color) {
    MeshBuilder b;
    const glm::vec2 h = size * 0.5f;
    b.quad({-h.x, 0, -h.y}, {-h.x, 0, h.y}, {h.x, 0, h.y}, {h.x, 0, -h.y}, color);
    b.m.uvs = {{0, 1}, {0, 0}, {1, 0}, {0, 1}, {1, 0}, {1, 1}};
    return b.done();
}

Mesh sphere(float radius, int detail, glm::vec4 color) {
    // Each step multiplies the faces by four, so the clamp stops at 20 * 256 = 5120 faces.
    Mesh m = icosphere(std::clamp(detail, 0, 4));
    for (auto& p : m.positions) p *= radius;
    return flatShaded(std::move(m), color);
}

// ---- terrain ----

Heightfield::Heightfield(int c, int r, float cell, float height)
    : cols(std::max(c, 2)), rows(std::max(r, 2)), cellSize(cell),
      heights(std::size_t(cols) * std::size_t(rows), height) {}

// Centres the grid on the origin: with 3 columns 2 m apart the extent is 4 m, and the columns lie
// at x = -2, 0 and 2. The indices are not checked.
glm::vec3 Heightfield::vertex(int col, int row) const {
    const glm::vec2 half = extent() * 0.5f;
    return {float(col) * cellSize - half.x, at(col, row), float(row) * cellSize - half.y};
}

namespace {
// Blends repeatable random values at the four surrounding whole-number grid points, giving a
// result from -1 to 1. The same position and seed give the same value.
float valueNoise(float x, float z, std::uint32_t seed) {
    const float fx = std::floor(x), fz = std::floor(z);
    // Going through a signed integer keeps negative cells well defined: -1 wraps to the largest
    // unsigned value, and adding 1 brings it back to 0, so neighbouring cells agree on their
    // shared corners.
    const auto ix = std::uint32_t(std::int32_t(fx)), iz = std::uint32_t(std::int32_t(fz));
    float tx = x - fx, tz = z - fz;
    // Eases the fraction so that the slope is zero at the grid points; plain linear blending would
    // show creases along the cell borders.
    tx = tx * tx * (3 - 2 * tx);
    tz = tz * tz * (3 - 2 * tz);
    const float a = hash01(ix, iz, seed), b = hash01(ix + 1, iz, seed);
    const float c = hash01(ix, iz + 1, seed), d = hash01(ix + 1, iz + 1, seed);
    return glm::mix(glm::mix(a, b, tx), glm::mix(c, d, tx), tz) * 2.0f - 1.0f;
}
} // namespace

// Sums four layers of noise, each 0.45 times as strong and 2.1 times as fine as the one before.
// The result is added to the heights already there, so calls can be stacked with different
// wavelengths.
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
            // The weights sum to 1 + 0.45 + 0.2025 + 0.0911, about 1.74. Dividing by that keeps
            // the change within amplitude either way.
            at(c, r) += amplitude * h / total;
        }
}

glm::vec4 defaultTerrainColor(glm::vec3 p, glm::vec3 n) {
    // A brightness from 0.92 to 1.08, constant over squares of 2 m, so neighbouring faces in one
    // square share it.
    const float wobble = 0.92f + 0.16f * hash01(std::uint32_t(std::int32_t(std::floor(p.x * 0.5f))),
                                                 std::uint32_t(std::int32_t(std::floor(p.z * 0.5f))), 7u);
    glm::vec4 c;
    // n.y is the cosine of the slope: above 0.93 is flatter than about 22 degrees, and 0.80 is
    // about 37. The blends meet at these limits, so no hard edge appears: 0.865 gives half dirt
    // and half grass, 0.70 half rock and half dirt.
    if (n.y > 0.93f) c = colors::grass;
    else if (n.y > 0.80f) c = glm::mix(colors::dirt, colors::grass, (n.y - 0.80f) / 0.13f);
    else c = glm::mix(colors::rock, colors::dirt, std::clamp((n.y - 0.6f) / 0.2f, 0.0f, 1.0f));
    return shade(c, wobble);
}

namespace {
// Cells [c0, c1) x [r0, r1) of the field.
Mesh terrainCells(const Heightfield& f, const TerrainColoring& coloring, int c0, int c1, int r0, int r1) {
    MeshBuilder b;
    const std::size_t tris = std::size_t(std::max(c1 - c0, 0)) * std::size_t(std::max(r1 - r0, 0)) * 2;
    b.m.positions.reserve(tris * 3);
    b.m.normals.reserve(tris * 3);
    b.m.colors.reserve(tris * 3);
    b.m.indices.reserve(tris * 3);
    // The colouring is asked once per triangle, with its centre in the field's local space, so the
    // whole face gets one colour. An empty function gives plain grass.
    auto face = [&](glm::vec3 a, glm::vec3 c1v, glm::vec3 c2v) {
        const glm::vec3 n = glm::normalize(glm::cross(c1v - a, c2v - a));
        b.tri(a, c1v, c2v, coloring ? coloring((a + c1v + c2v) / 3.0f, n) : colors::grass);
    };
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            const glm::vec3 p00 = f.vertex(c, r), p10 = f.vertex(c + 1, r);
            const glm::vec3 p01 = f.vertex(c, r + 1), p11 = f.vertex(c + 1, r + 1);
            // Both triangles share the p00-p11 diagonal and face up. heightAt interpolates over
            // this same split, so changing one without the other makes objects float above or sink
            // into the drawn ground.
            face(p00, p01, p11);
            face(p00, p11, p10);
        }
    return b.done();
}
} // namespace

Mesh terrain(const Heightfield& f, const TerrainColoring& coloring) {
    // A grid of n points has n - 1 cells along a side, so a default-constructed field has nothing
    // to draw.
    if (f.cols < 2 || f.rows < 2) return Mesh{};
    return terrainCells(f, coloring, 0, f.cols - 1, 0, f.rows - 1);
}


// ---- roads ----

namespace {
// The curve between p1 and p2, with p0 and p3 shaping the direction at its ends. At t = 0 the
// terms leave p1 and at t = 1 they leave p2, so consecutive spans join.
glm::vec3 catmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Drops the height before normalising. A purely vertical or zero vector has no heading left, and
// the fallback is returned as given.
glm::vec3 horizontalUnit(glm::vec3 v, glm::vec3 fallback) {
    v.y = 0;
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

// The centre line at a distance along it, interpolated between samples.
RoadSample sampleAt(const std::vector<RoadSample>& s, float d) {
    // Distances beyond either end give the end sample. The samples must not be empty, and their
    // distances must rise.
    if (d <= s.front().distance) return s.front();
    if (d >= s.back().distance) return s.back();
    auto it = std::lower_bound(s.begin(), s.end(), d,
                               [](const RoadSample& a, float value) { return a.distance < value; });
    // The front check has already returned for anything at or before the first sample, so there is
    // one before this.
    const RoadSample& hi = *it;
    const RoadSample& lo = *(it - 1);
    const float span = hi.distance - lo.distance;
    const float t = span > 1e-6f ? (d - lo.distance) / span : 0.0f;
    RoadSample r;
    r.position = glm::mix(lo.position, hi.position, t);
    // Blended tangents are shorter than a unit, and opposite ones can cancel out, in which case
    // the earlier tangent stands in.
    r.tangent = horizontalUnit(glm::mix(lo.tangent, hi.tangent, t), lo.tangent);
    r.right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), r.tangent));
    r.distance = d;
    return r;
}
} // namespace

// Even steps of the curve parameter are not even in metres, so the curve is first cut finely and
// then walked by length. Tangents come last, since they need the neighbouring positions.
std::vector<RoadSample> sampleSpline(const std::vector<glm::vec3>& pts, float spacing) {
    std::vector<RoadSample> out;
    if (pts.size() < 2) return out;
    spacing = std::max(spacing, 0.05f);
    // Dense polyline first, then even spacing by arc length.
    std::vector<glm::vec3> dense;
    std::vector<float> length;
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // The first and last points stand in for the missing neighbours at the ends, which is why
        // two points are enough.
        const glm::vec3 p0 = pts[i == 0 ? 0 : i - 1], p1 = pts[i], p2 = pts[i + 1];
        const glm::vec3 p3 = pts[std::min(i + 2, n - 1)];
        // About four fine steps per requested spacing: a 10 m span at 2 m spacing gets 20. The
        // limits keep short spans curved and long ones bounded.
        const int steps = std::clamp(int(glm::length(p2 - p1) / spacing * 4.0f), 4, 4096);
        for (int k = 0; k < steps; ++k) dense.push_back(catmullRom(p0, p1, p2, p3, float(k) / float(steps)));
    }
    // Each span stops just before its end point, which the next span supplies, so the last point
    // has to be added here.
    dense.push_back(pts.back());
    length.push_back(0.0f);
    for (std::size_t i = 1; i < dense.size(); ++i) length.push_back(length.back() + glm::length(dense[i] - dense[i - 1]));

    const float total = length.back();
    // Rounded up so that samples are no further apart than asked: 25 m at 2 m spacing makes 13
    // intervals of about 1.92 m, hence 14 samples, the last one exactly at the end.
    const int count = std::max(1, int(std::ceil(total / spacing)));
    out.reserve(std::size_t(count) + 1);
    // j only moves forward, because d grows with k. It stops at the last segment so that j + 1
    // stays valid.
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
        // The direction runs from the previous sample to the next, or one-sided at the ends. Where
        // these coincide in plan, the previous tangent carries on, so the road does not flip.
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
void strip(MeshBuilder& b, const std::vector<RoadSample>& s, float d0, float d1, float left, float right,
           float lift, float leftDrop, float rightDrop, float step, glm::vec4 col) {
    // Rounded up, so no piece is longer than step: a 3 m dash with a 2 m step becomes two pieces
    // of 1.5 m.
    const int pieces = std::max(1, int(std::ceil((d1 - d0) / step)));
    RoadSample prev = sampleAt(s, d0);
    auto edge = [&](const RoadSample& r, float off, float drop) {
        return r.position + r.right * off + glm::vec3(0, lift - drop, 0);
    };
    for (int i = 1; i <= pieces; ++i) {
        const RoadSample next = sampleAt(s, d0 + (d1 - d0) * float(i) / float(pieces));
        // This order faces up only while left is less than right; offsets to the left of the
        // centre are negative.
        b.quad(edge(prev, left, leftDrop), edge(next, left, leftDrop), edge(next, right, rightDrop),
               edge(prev, right, rightDrop), col);
        prev = next;
    }
}
} // namespace

namespace {
// The stretch of road from distance d0 to d1 (dashes that start in it belong to it).
Mesh roadStretch(const std::vector<RoadSample>& s, const RoadStyle& st, float d0, float d1) {
    MeshBuilder b;
    const float half = st.width * 0.5f, step = std::max(st.spacing, 0.1f);
    // The asphalt across: worn edge, lane, centre band, lane, worn edge (bands of no width left out).
    const float edge = std::clamp(st.wornEdge, 0.0f, half * 0.5f), centre = std::clamp(st.centreBand * 0.5f, 0.0f, half - edge);
    auto band = [&](float from, float to, glm::vec4 col) {
        if (to > from + 1e-4f) strip(b, s, d0, d1, from, to, 0, 0, 0, step, col);
    };
    band(-half, -half + edge, st.wornColor);
    if (centre > 0) {
        band(-half + edge, -centre, st.asphaltColor);
        band(-centre, centre, st.centreColor);
        band(centre, half - edge, st.asphaltColor);
    } else {
        band(-half + edge, half - edge, st.asphaltColor);
    }
    band(half - edge, half, st.wornColor);
    if (st.vergeWidth > 0) {
        // Only the outer edge drops; the inner one meets the asphalt at its own height, so there
        // is no step between them.
        strip(b, s, d0, d1, -half - st.vergeWidth, -half, 0, st.vergeDrop, 0, step, st.vergeColor);
        strip(b, s, d0, d1, half, half + st.vergeWidth, 0, 0, st.vergeDrop, step, st.vergeColor);
    }
    // Paint lies 2 cm above the asphalt, since surfaces at the same height would flicker through
    // each other.
    const float lift = 0.02f, lw = st.lineWidth * 0.5f;
    if (st.edgeLineInset >= 0) {
        const float e = half - st.edgeLineInset;
        strip(b, s, d0, d1, -e - lw, -e + lw, lift, 0, 0, step, st.paintColor);
        strip(b, s, d0, d1, e - lw, e + lw, lift, 0, 0, step, st.paintColor);
    }
    // The minimum keeps the loop moving when dash and gap are both zero.
    const float period = std::max(st.dashLength + st.gapLength, 0.1f), total = s.back().distance;
    // Counts from the start of the whole road, not of this stretch, so the pattern runs on across
    // pieces. With the default style, dashes start at 2, 9 and 16 m, and one may reach past d1 but
    // not past the road's end.
    for (float d = st.gapLength * 0.5f; st.dashes && d < total; d += period)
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
    // The pieces are of equal length and no longer than asked: 250 m at 100 m gives three of about
    // 83 m. Neighbours use the same boundary distance, so their cross sections meet.
    const int n = std::max(1, int(std::ceil(total / std::max(pieceLength, 1.0f))));
    for (int i = 0; i < n; ++i) out.push_back(roadStretch(s, st, total * float(i) / float(n), total * float(i + 1) / float(n)));
    return out;
}

// Looks for the nearest point of the centre line for every grid point, so the cost is grid points
// times samples. Distance is measured in plan only. The samples are in world space, while the
// heights stay relative to origin.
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
                // The nearest point on the segment, held between its ends; a segment without
                // length counts as its first point.
                const float t = len2 > 1e-9f ? std::clamp(glm::dot(q - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
                const float d = glm::length(q - (a + ab * t));
                if (d < best) {
                    best = d;
                    roadY = glm::mix(s[i].position.y, s[i + 1].position.y, t);
                }
            }
            // Back to the field's own heights: a road at 10 m, 0.05 below and an origin at 2 m
            // give 7.95.
            const float target = roadY - below - origin.y;
            if (best <= halfWidth) f.at(c, r) = target;
            else if (best < halfWidth + blend) {
                float t = (best - halfWidth) / std::max(blend, 1e-3f);
                // Eased at both ends, so the slope has no kink: at halfWidth the ground is at
                // target, and at halfWidth + blend it is the old hill again.
                t = t * t * (3 - 2 * t);
                f.at(c, r) = glm::mix(target, f.at(c, r), t);
            }
        }
}

} // namespace platform::meshes
