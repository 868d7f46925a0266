#include "platform/vehicle/ControlIcons.hpp"

#include "platform/Raster.hpp"

#include <glm/gtc/constants.hpp>

namespace platform::controlIcons {
using namespace raster;

namespace {

const glm::vec4 face{0.93f, 0.94f, 0.95f, 1}, rubber{0.28f, 0.29f, 0.31f, 1}, edge{0.08f, 0.08f, 0.09f, 0.9f};

TextureId lazy(const char* name, int w, int h, void (*paint)(Raster&)) {
    if (TextureId id = Textures::find(name)) return id;
    return Textures::createLazy(name, w, h, [w, h, paint] {
        Raster r(w, h);
        paint(r);
        return r.rgba();
    });
}

// A pedal plate filling the picture but for a margin, with `ridges` rubber strips across it.
void pedal(Raster& r, int ridges) {
    const glm::vec2 c{r.width() * 0.5f, r.height() * 0.5f}, half{r.width() * 0.42f, r.height() * 0.44f};
    r.fill(box(c, half + glm::vec2(4), 18), edge);
    r.fill(box(c, half, 14), face);
    const float top = c.y - half.y + 14, span = 2 * half.y - 28, strip = span / float(ridges * 2 - 1);
    for (int i = 0; i < ridges; ++i)
        r.fill(box({c.x, top + strip * (float(i) * 2 + 0.5f)}, {half.x - 12, strip * 0.5f}, strip * 0.4f), rubber);
}

void paintGas(Raster& r) { pedal(r, 6); }
void paintBrake(Raster& r) { pedal(r, 4); }

void paintArrow(Raster& r) {
    const float s = float(r.width());
    const std::vector<glm::vec2> shape{{0.12f * s, 0.5f * s}, {0.52f * s, 0.14f * s}, {0.52f * s, 0.36f * s},
                                       {0.88f * s, 0.36f * s}, {0.88f * s, 0.64f * s}, {0.52f * s, 0.64f * s},
                                       {0.52f * s, 0.86f * s}};
    r.fill(polygon(shape), edge);
    std::vector<glm::vec2> inner;
    const glm::vec2 mid{0.56f * s, 0.5f * s};
    for (const glm::vec2& p : shape) inner.push_back(mid + (p - mid) * 0.86f);
    r.fill(polygon(inner), face);
}

void paintHandbrake(Raster& r) {
    const float s = float(r.width());
    const glm::vec2 c{s * 0.5f, s * 0.5f};
    r.fill(ring(c, s * 0.4f, s * 0.1f), edge);
    r.fill(ring(c, s * 0.4f, s * 0.065f), face);
    // The P: a stem and a bowl on its upper half.
    const float stemX = s * 0.41f, topY = s * 0.3f, bottomY = s * 0.7f, bowl = s * 0.1f;
    r.fill(segment({stemX, topY}, {stemX, bottomY}, s * 0.09f), face);
    r.fill(segment({stemX, topY}, {s * 0.52f, topY}, s * 0.09f), face);
    r.fill(segment({stemX, topY + 2 * bowl}, {s * 0.52f, topY + 2 * bowl}, s * 0.09f), face);
    r.fill(arc({s * 0.52f, topY + bowl}, bowl, s * 0.09f, -glm::half_pi<float>(), glm::half_pi<float>()), face);
}

void paintPhone(Raster& r) {
    const glm::vec2 c{r.width() * 0.5f, r.height() * 0.5f}, half{r.width() * 0.4f, r.height() * 0.44f};
    r.fill(box(c, half + glm::vec2(4), 16), edge);
    r.fill(box(c, half, 12), face);
    r.fill(box(c, half - glm::vec2(8, 18), 4), rubber); // the screen
    r.fill(circle({c.x, c.y + half.y - 9}, 4), rubber);  // the home button
}

void paintWheel(Raster& r) {
    const float s = float(r.width());
    const glm::vec2 c{s * 0.5f, s * 0.5f};
    r.fill(ring(c, s * 0.43f, s * 0.11f), edge);
    r.fill(ring(c, s * 0.43f, s * 0.08f), rubber);
    for (float a : {0.0f, glm::pi<float>(), glm::half_pi<float>()}) { // spokes left, right, down
        const glm::vec2 d{std::cos(a), std::sin(a)};
        r.fill(segment(c, c + d * (s * 0.4f), s * 0.09f), edge);
        r.fill(segment(c, c + d * (s * 0.4f), s * 0.06f), rubber);
    }
    r.fill(circle(c, s * 0.13f), edge);
    r.fill(circle(c, s * 0.1f), face);
    r.fill(arc(c, s * 0.43f, s * 0.08f, -glm::half_pi<float>() - 0.22f, -glm::half_pi<float>() + 0.22f),
           glm::vec4(0.86f, 0.16f, 0.12f, 1)); // the top of the wheel, to see how far it is turned
}

} // namespace

TextureId gasPedal() { return lazy("control-gas", 96, 192, paintGas); }
TextureId brakePedal() { return lazy("control-brake", 128, 128, paintBrake); }
TextureId arrow() { return lazy("control-arrow", 128, 128, paintArrow); }
TextureId handbrake() { return lazy("control-handbrake", 128, 128, paintHandbrake); }
TextureId phone() { return lazy("control-phone", 96, 160, paintPhone); }
TextureId wheel() { return lazy("control-wheel", 256, 256, paintWheel); }

} // namespace platform::controlIcons
