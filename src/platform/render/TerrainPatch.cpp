#include "platform/render/TerrainPatch.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

std::uint32_t packNormal(glm::vec3 n) {
    auto part = [](float v) { return std::uint32_t(std::int32_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 511.0f)) & 0x3ff); };
    return part(n.x) | part(n.y) << 10 | part(n.z) << 20;
}

glm::vec3 unpackNormal(std::uint32_t p) {
    auto part = [](std::uint32_t bits) {
        const auto v = std::int32_t(bits << 22) >> 22; // sign-extend the 10 bits
        return std::max(float(v) / 511.0f, -1.0f);
    };
    return {part(p & 0x3ff), part(p >> 10 & 0x3ff), part(p >> 20 & 0x3ff)};
}

void packColor(glm::vec4 c, std::uint8_t out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = std::uint8_t(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
}

namespace {

// Offsets of the drawn grid lines from the patch's first one: every step, and the last line.
std::vector<int> lines(int cells, int step) {
    std::vector<int> out;
    for (int k = 0; k < cells; k += step) out.push_back(k);
    out.push_back(cells);
    return out;
}

// Vertex numbering: point (i, j) of the drawn grid has copies 2n and 2n + 1, n = j * nx + i.
// Copy 0 carries face A of the cell below it (i, j - 1), copy 1 face B of the cell to its
// left (i - 1, j). In cell (i, j) with corners p00, p10 (+x), p01 (+z), p11, face A is
// p00 p01 p11 and face B is p00 p11 p10, both as meshes::terrain winds them.
struct Grid {
    int nx, nz;
    std::uint16_t at(int i, int j, int copy) const { return std::uint16_t((j * nx + i) * 2 + copy); }
};

} // namespace

std::vector<GpuVertex> terrainPatchVertices(const meshes::Heightfield& f, const meshes::TerrainColoring& coloring,
                                            int col0, int row0, PatchShape shape) {
    const std::vector<int> xs = lines(shape.cellsX, shape.step), zs = lines(shape.cellsZ, shape.step);
    const Grid g{int(xs.size()), int(zs.size())};
    std::vector<GpuVertex> out(std::size_t(g.nx * g.nz * 2));
    auto point = [&](int i, int j) { return f.vertex(col0 + xs[std::size_t(i)], row0 + zs[std::size_t(j)]); };
    auto face = [&](GpuVertex& v, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        v.normal = packNormal(n);
        packColor(coloring ? coloring((a + b + c) / 3.0f, n) : meshes::colors::grass, v.color);
    };
    for (int j = 0; j < g.nz; ++j)
        for (int i = 0; i < g.nx; ++i) {
            const glm::vec3 p = point(i, j);
            for (int copy = 0; copy < 2; ++copy) {
                GpuVertex& v = out[g.at(i, j, copy)];
                v.position = p;
                v.normal = packNormal({0, 1, 0});
                packColor(meshes::colors::grass, v.color);
            }
            if (j > 0 && i + 1 < g.nx) face(out[g.at(i, j, 0)], point(i, j - 1), p, point(i + 1, j)); // A of (i, j-1)
            if (i > 0 && j + 1 < g.nz) face(out[g.at(i, j, 1)], point(i - 1, j), point(i, j + 1), p); // B of (i-1, j)
        }
    return out;
}

std::vector<std::uint16_t> terrainPatchIndices(PatchShape shape, EdgeRatios ratios, std::vector<PatchBlock>* blocks) {
    const std::vector<int> xs = lines(shape.cellsX, shape.step), zs = lines(shape.cellsZ, shape.step);
    const Grid g{int(xs.size()), int(zs.size())};
    std::vector<std::uint16_t> idx;
    idx.reserve(std::size_t((g.nx - 1) * (g.nz - 1) * 6));
    auto tri = [&](std::uint16_t a, std::uint16_t b, std::uint16_t last) { idx.insert(idx.end(), {a, b, last}); };
    if (blocks) blocks->clear();
    auto endBlock = [&](int col0, int row0, int cols, int rows, std::size_t first) {
        if (blocks && idx.size() > first)
            blocks->push_back({col0, row0, cols, rows, std::uint32_t(first), std::uint32_t(idx.size() - first)});
    };
    for (int bj = 0; bj + 1 < g.nz; bj += blockCells)
        for (int bi = 0; bi + 1 < g.nx; bi += blockCells) {
            const int ej = std::min(bj + blockCells, g.nz - 1), ei = std::min(bi + blockCells, g.nx - 1);
            const std::size_t first = idx.size();
            for (int j = bj; j < ej; ++j)
                for (int i = bi; i < ei; ++i) {
                    tri(g.at(i + 1, j + 1, 0), g.at(i, j, 0), g.at(i, j + 1, 0)); // A, ends on p01
                    tri(g.at(i, j, 0), g.at(i + 1, j + 1, 0), g.at(i + 1, j, 1)); // B, ends on p10
                }
            endBlock(xs[std::size_t(bi)], zs[std::size_t(bj)], xs[std::size_t(ei)] - xs[std::size_t(bi)],
                     zs[std::size_t(ej)] - zs[std::size_t(bj)], first);
        }
    const std::size_t fillFirst = idx.size();
    // Edge e walks its points in order k = 0..n-1; `point(k)` is the grid point, `lit(k)` the
    // copy that carries the face beside segment k..k+1.
    for (int e = 0; e < 4; ++e) {
        const int ratio = ratios[std::size_t(e)];
        if (ratio <= 1) continue;
        const bool alongX = e == 0 || e == 2;
        const std::vector<int>& line = alongX ? xs : zs;
        const int n = int(line.size());
        auto point = [&](int k, int copy) {
            switch (e) {
            case 0: return g.at(k, 0, copy);
            case 1: return g.at(g.nx - 1, k, copy);
            case 2: return g.at(k, g.nz - 1, copy);
            default: return g.at(0, k, copy);
            }
        };
        // The copy that carries the face beside segment k..k+1 sits on one end of it.
        auto lit = [&](int k) {
            switch (e) {
            case 0: return g.at(k + 1, 0, 1);      // B of cell (k, 0)
            case 1: return g.at(g.nx - 1, k, 1);   // B of cell (nx-2, k)
            case 2: return g.at(k, g.nz - 1, 0);   // A of cell (k, nz-2)
            default: return g.at(0, k + 1, 0);     // A of cell (0, k)
            }
        };
        const bool litAtEnd = e == 0 || e == 3;
        const int coarse = shape.step * ratio;
        int a = 0; // the last coarse point
        for (int k = 1; k < n; ++k) {
            if (line[std::size_t(k)] % coarse != 0 && k + 1 < n) continue;
            // Points a+1 .. k-1 lie off the neighbour's straight edge from a to k: a fan from a
            // over the segments, both ways round (it is seen from either side).
            for (int m = a + 1; m < k; ++m) {
                const std::uint16_t other = point(litAtEnd ? m : m + 1, 0);
                tri(point(a, 0), other, lit(m));
                tri(other, point(a, 0), lit(m));
            }
            a = k;
        }
    }
    endBlock(0, 0, 0, 0, fillFirst);
    return idx;
}

} // namespace platform
