#include "scenes/content/GroundDetail.hpp"

#include <glm/glm.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <mutex>

namespace game::content {

namespace {

// One channel being painted: values 0..1, every index wrapped, so what runs off one edge
// comes back in at the other and the square tiles.
struct Layer {
    int n;
    std::vector<float> v;
    explicit Layer(int size, float fill = 0.0f) : n(size), v(std::size_t(size) * std::size_t(size), fill) {}
    float& at(int x, int y) {
        x = ((x % n) + n) % n;
        y = ((y % n) + n) % n;
        return v[std::size_t(y) * std::size_t(n) + std::size_t(x)];
    }
};

// 0..1 from three integers (one round of a murmur-style mix: cheap, and enough for texels).
float hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    std::uint32_t h = a * 0x9e3779b1u ^ (b + 0x7f4a7c15u) * 0x85ebca77u ^ seed * 0xc2b2ae3du;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return float(h >> 8) * (1.0f / 16777216.0f);
}

// Value noise at (u, v) lattice units on a lattice that repeats every `period` points (a
// power of two).
float tileNoise(float u, float v, int period, std::uint32_t seed) {
    const float fu = std::floor(u), fv = std::floor(v);
    float tu = u - fu, tv = v - fv;
    tu = tu * tu * (3 - 2 * tu);
    tv = tv * tv * (3 - 2 * tv);
    const int iu = int(fu), iv = int(fv);
    const auto mask = std::uint32_t(period - 1);
    auto h = [&](int du, int dv) { return hash(std::uint32_t(iu + du) & mask, std::uint32_t(iv + dv) & mask, seed); };
    return glm::mix(glm::mix(h(0, 0), h(1, 0), tu), glm::mix(h(0, 1), h(1, 1), tu), tv);
}

// Octaves of tiling noise over texel (x, y) of an n-texel square, 0..1: the first octave has
// `period` lattice points across the square, each next one twice as many at half the weight.
float tileFbm(int x, int y, int n, int period, int octaves, std::uint32_t seed) {
    float sum = 0, weight = 0, amp = 1;
    for (int o = 0; o < octaves; ++o, period *= 2, amp *= 0.5f) {
        const float scale = float(period) / float(n);
        sum += amp * tileNoise(float(x) * scale, float(y) * scale, period, seed + std::uint32_t(o) * 131u);
        weight += amp;
    }
    return sum / weight;
}

// Distances from texel (x, y) to the nearest and second nearest of one jittered point per
// cell of a `cells` x `cells` grid over the square (wrapping), in texels; `id` is the
// nearest cell's number.
struct Cellular {
    float first, second;
    std::uint32_t id;
};
Cellular cellular(int x, int y, int n, int cells, std::uint32_t seed) {
    const float cell = float(n) / float(cells);
    const int cx = int(float(x) / cell), cy = int(float(y) / cell);
    Cellular out{1e9f, 1e9f, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = cx + dx, gy = cy + dy;
            const auto wx = std::uint32_t((gx % cells + cells) % cells), wy = std::uint32_t((gy % cells + cells) % cells);
            const float px = (float(gx) + 0.1f + 0.8f * hash(wx, wy, seed)) * cell;
            const float py = (float(gy) + 0.1f + 0.8f * hash(wx, wy, seed + 1)) * cell;
            const float d = std::sqrt((px - float(x)) * (px - float(x)) + (py - float(y)) * (py - float(y)));
            if (d < out.first) {
                out.second = out.first;
                out.first = d;
                out.id = wy * std::uint32_t(cells) + wx;
            } else if (d < out.second) {
                out.second = d;
            }
        }
    return out;
}

// A round spot of `radius` texels at (cx, cy): value mixed towards `value`, fully at the middle.
void spot(Layer& l, float cx, float cy, float radius, float value) {
    const int r = int(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const float d = std::hypot(float(dx), float(dy)) / radius;
            if (d < 1.0f) {
                float& p = l.at(int(cx) + dx, int(cy) + dy);
                p = glm::mix(p, value, 1.0f - d * d);
            }
        }
}

// Grass from above: dark soil under a thatch of short blades, each lighter towards its tip,
// in clumps (denser and lighter) and thinner patches.
Layer grass(int n, std::uint32_t seed) {
    Layer l(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) l.at(x, y) = 0.22f + 0.12f * tileFbm(x, y, n, 8, 2, seed);
    const float scale = float(n) / 256.0f;
    const int blades = n * n / 5;
    for (int b = 0; b < blades; ++b) {
        const auto k = std::uint32_t(b);
        const float x = hash(k, 1, seed) * float(n), y = hash(k, 2, seed) * float(n);
        const float clump = tileFbm(int(x), int(y), n, 8, 2, seed + 7);
        if (hash(k, 3, seed) > 0.35f + clump) continue; // thinner between the clumps
        const float angle = hash(k, 4, seed) * 6.2831853f;
        const float length = (3.0f + 6.0f * hash(k, 5, seed)) * scale;
        const float tone = 0.45f + 0.4f * hash(k, 6, seed) + 0.25f * clump;
        const float dx = std::cos(angle), dy = std::sin(angle);
        for (float t = 0; t <= length; t += 0.7f) {
            const float along = t / std::max(length, 1e-3f);
            l.at(int(x + dx * t), int(y + dy * t)) = tone * (0.7f + 0.3f * along);
        }
    }
    return l;
}

// Dry earth: soft lumps at several scales, a grit of single texels, and pebbles, each with
// a dark rim.
Layer dirt(int n, std::uint32_t seed) {
    Layer l(n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            l.at(x, y) = 0.35f + 0.4f * tileFbm(x, y, n, 8, 4, seed) +
                         0.12f * (hash(std::uint32_t(x), std::uint32_t(y), seed + 3) - 0.5f);
    const float scale = float(n) / 256.0f;
    for (int p = 0; p < n * n / 110; ++p) {
        const auto k = std::uint32_t(p);
        const float x = hash(k, 1, seed + 9) * float(n), y = hash(k, 2, seed + 9) * float(n);
        const float r = (1.0f + 1.8f * hash(k, 3, seed + 9)) * scale;
        spot(l, x + 0.6f, y + 0.6f, r + 0.6f, 0.18f);
        spot(l, x, y, r, 0.5f + 0.4f * hash(k, 4, seed + 9));
    }
    return l;
}

// Gravel: packed stones of their own shades with dark gaps between them, each a little
// lighter in its middle.
Layer gravel(int n, std::uint32_t seed) {
    Layer l(n);
    const int cells = std::max(4, n * 44 / 256);
    const float gap = 1.3f * float(n) / 256.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const Cellular c = cellular(x, y, n, cells, seed);
            const float shade = 0.35f + 0.5f * hash(c.id, 7, seed);
            const float edge = glm::smoothstep(0.0f, gap * 2.0f, c.second - c.first);
            const float dome = 1.0f - 0.25f * c.first * float(cells) / float(n);
            l.at(x, y) = glm::mix(0.1f, shade * dome, edge);
        }
    return l;
}

// Asphalt: fine grit over a faint mottle, darker tar patches, and thin cracks in places.
Layer asphalt(int n, std::uint32_t seed) {
    Layer l(n);
    const float crackWidth = 0.9f * float(n) / 256.0f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const auto ux = std::uint32_t(x), uy = std::uint32_t(y);
            float v = 0.5f + 0.22f * (hash(ux, uy, seed) - 0.5f) + 0.14f * (tileFbm(x, y, n, 4, 3, seed + 1) - 0.5f);
            if (hash(ux, uy, seed + 2) > 0.97f) v += 0.25f; // a light stone in the mix
            const float tar = tileFbm(x, y, n, 4, 3, seed + 3);
            v = glm::mix(v, 0.36f, glm::smoothstep(0.6f, 0.75f, tar) * 0.35f);
            const Cellular c = cellular(x, y, n, 8, seed + 4);
            const float cracked = glm::smoothstep(0.42f, 0.58f, tileFbm(x, y, n, 4, 2, seed + 5));
            const float crack = 1.0f - glm::smoothstep(0.0f, crackWidth, c.second - c.first);
            l.at(x, y) = glm::mix(v, 0.08f, crack * cracked);
        }
    return l;
}

// Moves a channel to mean 0.5 with the given spread (standard deviation), clamped to 0..1.
void normalise(Layer& l, float spread) {
    double sum = 0, squares = 0;
    for (float v : l.v) sum += v;
    const double mean = sum / double(l.v.size());
    for (float v : l.v) squares += (v - mean) * (v - mean);
    const double deviation = std::sqrt(squares / double(l.v.size()));
    const float k = deviation > 1e-6 ? float(spread / deviation) : 0.0f;
    for (float& v : l.v) v = std::clamp(0.5f + (v - float(mean)) * k, 0.0f, 1.0f);
}

std::mutex detailMutex;
std::shared_future<std::vector<std::uint8_t>> detailPixels; // the process's texture

std::shared_future<std::vector<std::uint8_t>> startDetail(bool worker) {
    std::lock_guard<std::mutex> lock(detailMutex);
    if (!detailPixels.valid()) {
#ifdef __EMSCRIPTEN__ // no threads in the browser build: painted where it is first needed
        worker = false;
#endif
        detailPixels = std::async(worker ? std::launch::async : std::launch::deferred, [] { return paintGroundDetail(); }).share();
    }
    return detailPixels;
}

} // namespace

std::vector<std::uint8_t> paintGroundDetail(int size, std::uint32_t seed) {
    size = std::max(size, 8);
    Layer layers[4] = {grass(size, seed), dirt(size, seed + 100), gravel(size, seed + 200), asphalt(size, seed + 300)};
    // Spreads that read as grain without drowning the level's colours: grass and gravel
    // strong, asphalt faint.
    const float spreads[4] = {0.16f, 0.11f, 0.15f, 0.075f};
    std::vector<std::uint8_t> out(std::size_t(size) * std::size_t(size) * 4);
    for (int k = 0; k < 4; ++k) {
        normalise(layers[k], spreads[k]);
        for (std::size_t i = 0; i < layers[k].v.size(); ++i)
            out[i * 4 + std::size_t(k)] = std::uint8_t(std::lround(layers[k].v[i] * 255.0f));
    }
    return out;
}

void prepareGroundDetail() { startDetail(true); }

platform::TextureId groundDetailTexture() {
    using platform::Textures;
    if (const platform::TextureId id = Textures::find("ground detail")) return id;
    // Not waited for: until the worker is done the ground is drawn plain, and the first
    // frame of a level does not wait.
    return Textures::createLazy("ground detail", groundDetailSize, groundDetailSize, [] {
        const auto pixels = startDetail(false);
        if (pixels.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return std::vector<std::uint8_t>{};
        return pixels.get();
    });
}

} // namespace game::content
