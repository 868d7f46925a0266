/*
 * Paints shapes onto a float canvas by evaluating their signed distance at pixel centres. The
 * shape functions return closures with a bounding box; the canvas walks the pixels in that box,
 * turns distance into edge coverage, then blends or erases. Colours stay multiplied by alpha until
 * rgba() divides it out and packs bytes.
 */
#include "platform/Raster.hpp"

#include <algorithm>
#include <cmath>

namespace platform::raster {

Raster::Raster(int width, int height) : w_(width), h_(height), px_(std::size_t(width) * std::size_t(height), glm::vec4(0.0f)) {}

void Raster::fill(const Sdf& shape, glm::vec4 color) {
    fill(shape, [color](glm::vec2) { return color; });
}

namespace {
struct Span {
    int x0, y0, x1, y1;
};
// The pixels to visit, x1 and y1 exclusive. The extra pixel on each side keeps the soft edge,
// which reaches half a pixel beyond the shape; clamping leaves an empty range for a box off the
// canvas.
Span span(const Sdf& s, int w, int h) {
    return {std::max(0, int(std::floor(s.lo.x)) - 1), std::max(0, int(std::floor(s.lo.y)) - 1),
            std::min(w, int(std::ceil(s.hi.x)) + 1), std::min(h, int(std::ceil(s.hi.y)) + 1)};
}
Sdf bounded(std::function<float(glm::vec2)> d, glm::vec2 lo, glm::vec2 hi) { return Sdf{std::move(d), lo, hi}; }
} // namespace

void Raster::fill(const Sdf& shape, const std::function<glm::vec4(glm::vec2)>& color) {
    const Span r = span(shape, w_, h_);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const glm::vec2 p{float(x) + 0.5f, float(y) + 0.5f};
            // Distance 0 gives half coverage, -0.5 full and 0.5 none, so an edge fades over one
            // pixel.
            const float cover = std::clamp(0.5f - shape(p), 0.0f, 1.0f);
            if (cover <= 0.0f) continue;
            const glm::vec4 c = color(p);
            const float a = c.a * cover;
            glm::vec4& d = px_[std::size_t(y) * std::size_t(w_) + std::size_t(x)];
            d = glm::vec4(glm::vec3(c) * a, a) + d * (1.0f - a);
        }
}

void Raster::erase(const Sdf& shape) {
    const Span r = span(shape, w_, h_);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const float cover = std::clamp(0.5f - shape({float(x) + 0.5f, float(y) + 0.5f}), 0.0f, 1.0f);
            // Scaling colour along with alpha keeps the pixel premultiplied.
            px_[std::size_t(y) * std::size_t(w_) + std::size_t(x)] *= 1.0f - cover;
        }
}

std::vector<std::uint8_t> Raster::rgba() const {
    std::vector<std::uint8_t> out(px_.size() * 4);
    for (std::size_t i = 0; i < px_.size(); ++i) {
        const glm::vec4 p = px_[i];
        // Nearly empty pixels become black, which avoids dividing by a tiny alpha.
        const glm::vec3 straight = p.a > 1e-5f ? glm::vec3(p) / p.a : glm::vec3(0.0f);
        for (int k = 0; k < 3; ++k) out[i * 4 + std::size_t(k)] = std::uint8_t(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        out[i * 4 + 3] = std::uint8_t(std::clamp(p.a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return out;
}

Sdf circle(glm::vec2 c, float r) {
    return bounded([=](glm::vec2 p) { return glm::length(p - c) - r; }, c - r, c + r);
}

Sdf ring(glm::vec2 c, float r, float thickness) {
    const float out = r + thickness * 0.5f;
    return bounded([=](glm::vec2 p) { return std::abs(glm::length(p - c) - r) - thickness * 0.5f; }, c - out, c + out);
}

Sdf box(glm::vec2 c, glm::vec2 half, float rounding) {
    return bounded([=](glm::vec2 p) {
        // The box shrinks by rounding, then the distance grows back by it. With half 10 and
        // rounding 2, the corner at offset (10, 10) gives q (2, 2) and distance 0.83: cut off.
        const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(rounding);
        return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - rounding;
    }, c - half, c + half);
}

Sdf segment(glm::vec2 a, glm::vec2 b, float thickness) {
    const float t = thickness * 0.5f;
    return bounded([=](glm::vec2 p) {
        const glm::vec2 pa = p - a, ba = b - a;
        // The floor avoids 0/0 when a equals b; the shape is then a disc.
        const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-6f), 0.0f, 1.0f);
        return glm::length(pa - ba * h) - thickness * 0.5f;
    }, glm::min(a, b) - t, glm::max(a, b) + t);
}

Sdf polygon(std::vector<glm::vec2> v) {
    glm::vec2 lo = v[0], hi = v[0];
    for (auto q : v) lo = glm::min(lo, q), hi = glm::max(hi, q);
    return bounded([v = std::move(v)](glm::vec2 p) {
        float d = glm::dot(p - v[0], p - v[0]);
        float s = 1.0f;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const glm::vec2 e = v[j] - v[i], w = p - v[i];
            const glm::vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
            d = std::min(d, glm::dot(b, b));
            // Each edge crossed on one side of the point, at its height, flips the sign; an odd
            // number of flips means inside. The half-open y test counts a corner shared by two
            // edges consistently.
            const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
        }
        return s * std::sqrt(d);
    }, lo, hi);
}

Sdf arc(glm::vec2 c, float r, float thickness, float from, float to) {
    const glm::vec2 a = c + r * glm::vec2(std::cos(from), std::sin(from));
    const glm::vec2 b = c + r * glm::vec2(std::cos(to), std::sin(to));
    const float out = r + thickness * 0.5f;
    return bounded([=](glm::vec2 p) {
        const glm::vec2 d = p - c;
        float ang = std::atan2(d.y, d.x);
        // atan2 gives -pi to pi, so whole turns are added until the angle reaches from. With from
        // 3 and to 4, an angle of -2.8 becomes 3.48 and is inside.
        auto inside = [&](float t) {
            while (t < from) t += 2.0f * float(M_PI);
            return t <= to;
        };
        if (inside(ang)) return std::abs(glm::length(d) - r) - thickness * 0.5f;
        // Outside the sweep the nearer end point decides, which gives round caps.
        return std::min(glm::length(p - a), glm::length(p - b)) - thickness * 0.5f;
    }, c - out, c + out);
}

Sdf subtract(Sdf a, Sdf b) {
    const glm::vec2 lo = a.lo, hi = a.hi;
    // The result never extends beyond a, so a's box is enough.
    return bounded([=](glm::vec2 p) { return std::max(a(p), -b(p)); }, lo, hi);
}

Sdf everywhere() {
    return Sdf{[](glm::vec2) { return -1e6f; }};
}

glm::vec4 rgb(int hex, float alpha) {
    return {float((hex >> 16) & 0xff) / 255.0f, float((hex >> 8) & 0xff) / 255.0f, float(hex & 0xff) / 255.0f, alpha};
}

} // namespace platform::raster
