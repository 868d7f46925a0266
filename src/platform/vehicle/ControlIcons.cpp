#include "platform/vehicle/ControlIcons.hpp"

#include "platform/Raster.hpp"

#include <glm/gtc/constants.hpp>

#include <future>
#include <iterator>

namespace platform::controlIcons {
using namespace raster;

namespace {

const glm::vec4 face{0.93f, 0.94f, 0.95f, 1}, rubber{0.28f, 0.29f, 0.31f, 1}, edge{0.08f, 0.08f, 0.09f, 0.9f};

std::vector<std::uint8_t> painted(int w, int h, void (*paint)(Raster&)) {
    Raster r(w, h);
    paint(r);
    return r.rgba();
}

TextureId lazy(const char* name, int w, int h, void (*paint)(Raster&)) {
    if (TextureId id = Textures::find(name)) return id;
    return Textures::createLazy(name, w, h, [w, h, paint] { return painted(w, h, paint); });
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

struct Icon {
    const char* name;
    int width, height;
    void (*paint)(Raster&);
};
const Icon icons[] = {{"control-gas", 96, 192, paintGas},          {"control-brake", 128, 128, paintBrake},
                      {"control-arrow", 128, 128, paintArrow},     {"control-handbrake", 128, 128, paintHandbrake},
                      {"control-phone", 96, 160, paintPhone},      {"control-wheel", 256, 256, paintWheel}};

TextureId lazy(const Icon& i) { return lazy(i.name, i.width, i.height, i.paint); }

} // namespace

TextureId gasPedal() { return lazy(icons[0]); }
TextureId brakePedal() { return lazy(icons[1]); }
TextureId arrow() { return lazy(icons[2]); }
TextureId handbrake() { return lazy(icons[3]); }
TextureId phone() { return lazy(icons[4]); }
TextureId wheel() { return lazy(icons[5]); }

void paintAhead() {
#ifndef __EMSCRIPTEN__ // no threads in the browser build: each is painted where it is first drawn
    // The pedals and the default steering's buttons (the first four); each picture is handed
    // over once, and painted again, as any other, if the renderer asks for it after that.
    constexpr std::size_t ahead = 4;
    if (Textures::find(icons[0].name)) return;
    std::vector<std::promise<std::vector<std::uint8_t>>> pixels(ahead);
    for (std::size_t k = 0; k < ahead; ++k)
        Textures::createLazy(icons[k].name, icons[k].width, icons[k].height,
                             [k, made = pixels[k].get_future().share()]() mutable {
                                 if (!made.valid()) return painted(icons[k].width, icons[k].height, icons[k].paint);
                                 std::vector<std::uint8_t> p = made.get();
                                 made = {};
                                 return p;
                             });
    static std::future<void> painter; // the last one, waited for before another starts or at exit
    painter = std::async(std::launch::async, [pixels = std::move(pixels)]() mutable {
        for (std::size_t k = 0; k < pixels.size(); ++k)
            pixels[k].set_value(painted(icons[k].width, icons[k].height, icons[k].paint));
    });
#endif
}

} // namespace platform::controlIcons
