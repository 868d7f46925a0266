/*
 * Paints the menu pictures in code by filling distance shapes on a CPU raster, later fills
 * covering earlier ones. Coordinates are pixels with y growing downwards. Named pictures sit in a
 * table of painters; art() looks one up, chooses its pixel size and hands both to make(), which
 * reuses a texture of that name or registers a lazy one. Button and card faces take the same route
 * with their size written into the name, while appIcon() paints at once and returns the pixels.
 */
#include "scenes/menu/MenuArt.hpp"

#include "platform/Raster.hpp"

#include <cmath>
#include <functional>
#include <map>

namespace game::menu {
using namespace platform;
using namespace platform::raster;

namespace {

constexpr float pi = 3.14159265f;
const glm::vec4 white{1.0f};

// Clamps t, so gradients may pass ratios outside 0 to 1 and simply hold the end colour there.
glm::vec4 mix(glm::vec4 a, glm::vec4 b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }

// Ground below the curve y = f(x): negative under it. Good enough for anti-aliased edges.
Sdf below(std::function<float(float)> f) {
    // Measures straight up or down to the curve, not to its nearest point, so the value overstates
    // the distance on steep slopes.
    return Sdf{[f = std::move(f)](glm::vec2 p) { return f(p.x) - p.y; }};
}

// A repeatable pseudo-random value between 0 and 1: the same x gives the same result, so the trees
// stand in the same places whenever a picture is painted again.
float hash(float x) {
    const float s = std::sin(x * 127.1f) * 43758.5453f;
    return s - std::floor(s);
}

// Shared by both sound icons. It ends at x = 68, which leaves the right side free for the waves or
// the cross.
void speaker(Raster& r) {
    r.fill(box({34, 64}, {12, 15}, 3), white);
    r.fill(polygon({{40, 50}, {68, 24}, {68, 104}, {40, 78}}), white);
}

// The foot is the bottom centre of the trunk and height reaches the tip. For height 100 the top
// tier spans 100 to 42 above the foot and is 46 wide; the lowest spans 56 to 18 and is 83 wide, so
// the tiers overlap.
void pine(Raster& r, glm::vec2 foot, float height, glm::vec4 color, glm::vec4 trunk = rgb(0x4a3020)) {
    const float w = height * 0.42f;
    for (int k = 0; k < 3; ++k) {
        const float top = foot.y - height + float(k) * height * 0.22f;
        const float bottom = foot.y - height * 0.18f - float(2 - k) * height * 0.12f;
        const float half = w * (0.55f + 0.22f * float(k));
        r.fill(polygon({{foot.x, top}, {foot.x + half, bottom}, {foot.x - half, bottom}}), color);
    }
    // The trunk covers the lowest fifth of the height, which reaches slightly into the bottom tier
    // and leaves no gap.
    r.fill(box({foot.x, foot.y - height * 0.1f}, {height * 0.04f, height * 0.1f}), trunk);
}

// Draws in truck units around the origin o, with the cab on the right. The shapes reach from x =
// -130 to 174 and y = -20 to 94, so o and s must be chosen to fit that: on the 360 by 240 badge, o
// = (120, 150) and s = 0.9 give x from 3 to 277 and y from 132 to 235.
void truckSide(Raster& r, glm::vec2 o, float s, glm::vec4 paint) {
    // P places a point, offset included; S scales a half-size and must not add the offset.
    auto P = [&](float x, float y) { return o + glm::vec2(x, y) * s; };
    auto S = [&](glm::vec2 v) { return v * s; };
    // Logs on the bed, ends towards the viewer's right.
    const glm::vec4 bark = rgb(0x8a5a32), cut = rgb(0xe9c48e);
    // The rows lie 24 units apart and each log is 12 units to either side of its middle, so they
    // touch. The bottom row is the longest.
    const float rows[][3] = {{-118, 88, 40}, {-112, 80, 16}, {-102, 70, -8}}; // x from, x to, y
    for (auto& row : rows) {
        const float x0 = row[0], x1 = row[1], y = row[2];
        r.fill(box(P((x0 + x1) / 2, y), S({(x1 - x0) / 2, 12}), 11 * s), bark);
        r.fill(circle(P(x1, y), 12 * s), cut);
        r.fill(ring(P(x1, y), 6 * s, 2 * s), rgb(0xb88a55));
    }
    // The two stakes come after the logs so that they stand in front of them.
    r.fill(box(P(-118, 30), S({4, 40})), rgb(0x333333));
    r.fill(box(P(88, 30), S({4, 40})), rgb(0x333333));
    // Chassis, cab, window, bumper.
    r.fill(box(P(20, 62), S({150, 8}), 3 * s), rgb(0x2b2b2e));
    r.fill(polygon({P(100, -20), P(140, -20), P(162, 14), P(168, 58), P(100, 58)}), paint);
    r.fill(polygon({P(110, -10), P(136, -10), P(152, 16), P(110, 16)}), rgb(0xbfe6f7));
    r.fill(box(P(166, 54), S({8, 6}), 2 * s), rgb(0xdddddd));
    r.fill(box(P(106, 30), S({3, 18})), glm::vec4(0, 0, 0, 0.25f));
    // Wheels.
    for (float x : {-100.0f, -56.0f, 130.0f}) {
        // Wheels come last because they overlap the chassis: it ends at y = 70 and they start at
        // 54.
        r.fill(circle(P(x, 74), 20 * s), rgb(0x1c1c1e));
        r.fill(circle(P(x, 74), 9 * s), rgb(0xc9c9cc));
    }
}

using Painter = std::function<void(Raster&)>;

// Painted when first drawn: the splash builds screens (loading, later panels) that its
// first frame does not show.
TextureId make(const std::string& name, int w, int h, Painter paint) {
    // A name that already exists wins, and the size and painter passed here are then ignored.
    // Whatever changes the picture must therefore be part of the name.
    if (TextureId id = Textures::find(name)) return id;
    // The painter is moved into the closure because it runs after this call has returned.
    return Textures::createLazy(name, w, h, [w, h, paint = std::move(paint)] {
        Raster r(w, h);
        paint(r);
        return r.rgba();
    });
}

// Painted from back to front: sky, sun, far mountains, hill, trees, meadow, then the road if asked
// for.
void landscape(Raster& r, bool withRoad) {
    const float W = float(r.width()), H = float(r.height());
    const glm::vec4 skyTop = rgb(0x3a86d4), skyLow = rgb(0xcfeaf7);
    r.fill(everywhere(), [&](glm::vec2 p) { return mix(skyTop, skyLow, p.y / (H * 0.62f)); });
    r.fill(circle({W * 0.78f, H * 0.2f}, H * 0.16f), rgb(0xfff4c2, 0.35f));
    r.fill(circle({W * 0.78f, H * 0.2f}, H * 0.085f), rgb(0xfff8dc));
    // A smaller y is higher up, so the subtracted |sin| makes rounded humps that meet in sharp
    // valleys; the faster sine roughens them.
    r.fill(below([&](float x) { return H * 0.42f - std::abs(std::sin(x / W * 7.0f)) * H * 0.16f - std::sin(x / W * 19.0f) * H * 0.02f; }),
           rgb(0x9cb9d0));
    r.fill(below([&](float x) { return H * 0.52f - std::sin(x / W * 5.0f + 1.0f) * H * 0.06f; }), rgb(0x6fa56a));
    for (int i = 0; i < 46; ++i) {
        // The shift is at most 0.8 of the spacing, so the trees keep their left-to-right order.
        // Dividing by 45 puts the last of the 46 at or just past the right edge.
        const float x = (float(i) + hash(float(i)) * 0.8f) / 45.0f * W;
        const float ht = H * (0.14f + 0.08f * hash(float(i) + 3.0f));
        pine(r, {x, H * 0.6f + hash(float(i) + 7.0f) * H * 0.04f}, ht, i % 3 ? rgb(0x2f6b3a) : rgb(0x275c31));
    }
    r.fill(below([&](float x) { return H * 0.64f + std::sin(x / W * 3.0f) * H * 0.015f; }),
           [&](glm::vec2 p) { return mix(rgb(0x5a9a44), rgb(0x3f7a31), (p.y - H * 0.64f) / (H * 0.36f)); });
    if (!withRoad) return;
    // The road widens from 6% of the width at the horizon to 72% at the bottom edge.
    r.fill(polygon({{W * 0.47f, H * 0.64f}, {W * 0.53f, H * 0.64f}, {W * 0.86f, H}, {W * 0.14f, H}}), rgb(0x55565c));
    for (int k = 0; k < 5; ++k) {
        const float t0 = float(k) / 5.0f + 0.04f, t1 = t0 + 0.1f;
        // Squaring t crowds the dashes towards the horizon as perspective would. At H = 360 the
        // first dash is about 2 pixels long and the last about 23.
        auto at = [&](float t) { return glm::vec2(W * 0.5f, H * 0.64f + t * t * H * 0.36f); };
        r.fill(segment(at(t0), at(t1), 2.0f + t1 * 8.0f), rgb(0xf2e7b0));
    }
}

// Built on the first call and kept for the life of the program. Each painter's fixed coordinates
// suit the pixel size that art() gives its name: 128 by 128 unless art() has a branch for it, so a
// picture of another size needs both an entry here and a branch there.
std::map<std::string, Painter>& painters() {
    static std::map<std::string, Painter> m = {
        {"disc",
         [](Raster& r) {
             // The grey disc reaches down to y = 126 and the lighter one to 121, which leaves a
             // darker lip below. The greys are neutral so that the image colour can tint them.
             r.fill(circle({64, 66}, 60), glm::vec4(0.62f, 0.62f, 0.62f, 1));
             r.fill(circle({64, 62}, 59), [](glm::vec2 p) { return mix(glm::vec4(1), glm::vec4(0.84f, 0.84f, 0.84f, 1), p.y / 128); });
             r.fill(box({64, 34}, {34, 16}, 16), glm::vec4(1, 1, 1, 0.28f));
         }},
        {"play", [](Raster& r) { r.fill(polygon({{46, 28}, {104, 64}, {46, 100}}), white); }},
        {"sound_on",
         [](Raster& r) {
             speaker(r);
             // Angle 0 points right, so the arcs open symmetrically around the speaker's axis.
             r.fill(arc({64, 64}, 22, 9, -0.85f, 0.85f), white);
             r.fill(arc({64, 64}, 40, 9, -0.85f, 0.85f), white);
         }},
        {"sound_off",
         [](Raster& r) {
             speaker(r);
             r.fill(segment({82, 48}, {110, 80}, 10), white);
             r.fill(segment({110, 48}, {82, 80}, 10), white);
         }},
        {"share",
         [](Raster& r) {
             r.fill(segment({38, 64}, {90, 36}, 8), white);
             r.fill(segment({38, 64}, {90, 92}, 8), white);
             for (glm::vec2 c : {glm::vec2{38, 64}, glm::vec2{90, 36}, glm::vec2{90, 92}}) r.fill(circle(c, 14), white);
         }},
        {"star",
         [](Raster& r) {
             std::vector<glm::vec2> pts;
             for (int i = 0; i < 10; ++i) {
                 // Starting at -pi/2 puts the first point straight up, at (64, 16); odd points use
                 // the inner radius.
                 const float a = -pi / 2 + float(i) * pi / 5;
                 const float rad = i % 2 ? 22.0f : 52.0f;
                 pts.push_back(glm::vec2(64, 68) + rad * glm::vec2(std::cos(a), std::sin(a)));
             }
             r.fill(polygon(pts), white);
         }},
        {"more",
         [](Raster& r) {
             for (glm::vec2 c : {glm::vec2{42, 42}, glm::vec2{86, 42}, glm::vec2{42, 86}, glm::vec2{86, 86}})
                 r.fill(box(c, {17, 17}, 6), white);
         }},
        {"privacy",
         [](Raster& r) {
             r.fill(polygon({{64, 16}, {104, 30}, {100, 72}, {64, 112}, {28, 72}, {24, 30}}), white);
             // The tick is erased rather than painted, so the background shows through whatever
             // the icon's tint.
             r.erase(segment({46, 64}, {60, 78}, 10));
             r.erase(segment({60, 78}, {84, 50}, 10));
         }},
        {"store",
         [](Raster& r) {
             r.fill(segment({14, 28}, {30, 28}, 9), white);
             r.fill(polygon({{28, 36}, {112, 36}, {100, 80}, {40, 80}}), white);
             r.fill(segment({40, 80}, {46, 94}, 8), white);
             r.fill(segment({46, 94}, {100, 94}, 8), white);
             r.fill(circle({52, 108}, 9), white);
             r.fill(circle({94, 108}, 9), white);
         }},
        {"exit",
         [](Raster& r) {
             // The arc leaves a gap of 1.5 radians centred at the top, where the upright bar
             // stands.
             r.fill(arc({64, 68}, 36, 12, -pi / 2 + 0.75f, 3 * pi / 2 - 0.75f), white);
             r.fill(segment({64, 20}, {64, 62}, 12), white);
         }},
        {"arrow_left",
         [](Raster& r) {
             r.fill(segment({84, 24}, {44, 64}, 18), white);
             r.fill(segment({44, 64}, {84, 104}, 18), white);
         }},
        {"arrow_right",
         [](Raster& r) {
             r.fill(segment({44, 24}, {84, 64}, 18), white);
             r.fill(segment({84, 64}, {44, 104}, 18), white);
         }},
        {"back",
         [](Raster& r) {
             r.fill(segment({30, 64}, {102, 64}, 14), white);
             r.fill(segment({30, 64}, {62, 32}, 14), white);
             r.fill(segment({30, 64}, {62, 96}, 14), white);
         }},
        {"lock",
         [](Raster& r) {
             // With y downwards, pi to 2 pi is the upper half circle. The two segments carry its
             // ends at x = 40 and 88 down into the body, which begins at y = 54.
             r.fill(arc({64, 52}, 24, 11, pi, 2 * pi), white);
             r.fill(segment({40, 52}, {40, 62}, 11), white);
             r.fill(segment({88, 52}, {88, 62}, 11), white);
             r.fill(box({64, 84}, {38, 30}, 8), white);
             r.erase(circle({64, 78}, 8));
             r.erase(segment({64, 80}, {64, 96}, 7));
         }},
        {"gift",
         [](Raster& r) {
             r.fill(box({64, 82}, {40, 30}, 4), white);
             r.fill(box({64, 50}, {46, 10}, 3), white);
             r.erase(box({64, 80}, {5, 34}));
             r.fill(ring({50, 30}, 10, 7), white);
             r.fill(ring({78, 30}, 10, 7), white);
         }},
        {"reset",
         [](Raster& r) {
             // The arc sweeps 1.8 pi and leaves a small gap near the top, which the arrowhead
             // covers.
             r.fill(arc({64, 66}, 36, 13, -pi * 0.35f, pi * 1.45f), white);
             r.fill(polygon({{70, 10}, {102, 30}, {70, 50}}), white);
         }},
        {"check",
         [](Raster& r) {
             r.fill(segment({28, 66}, {54, 92}, 16), white);
             r.fill(segment({54, 92}, {102, 38}, 16), white);
         }},
        {"spinner",
         [](Raster& r) {
             for (int i = 0; i < 12; ++i) {
                 const float a = float(i) / 12.0f * 2 * pi;
                 const glm::vec2 d{std::cos(a), std::sin(a)};
                 // Opacity climbs from 0.15 on the first spoke to 1 on the twelfth; dividing by 11
                 // makes the last one fully opaque.
                 r.fill(segment(glm::vec2(64) + d * 30.0f, glm::vec2(64) + d * 52.0f, 11), glm::vec4(1, 1, 1, 0.15f + 0.85f * float(i) / 11.0f));
             }
         }},
        {"coin",
         [](Raster& r) {
             r.fill(circle({64, 66}, 56), rgb(0xb9770e));
             r.fill(circle({64, 60}, 56), rgb(0xf5b82e));
             r.fill(ring({64, 60}, 42, 6), rgb(0xd9961a));
             r.fill(box({64, 60}, {9, 26}, 6), rgb(0xfff0b3));
             r.fill(circle({40, 36}, 8), rgb(0xffffff, 0.55f));
         }},
        {"truck_badge",
         [](Raster& r) { truckSide(r, {120, 150}, 0.9f, rgb(0xd9381e)); }},
        {"wheel",
         [](Raster& r) {
             const glm::vec2 c{128, 128};
             const int colors[] = {0xe53935, 0xfdd835, 0x43a047, 0x1e88e5, 0xfb8c00, 0x8e24aa, 0x00acc1, 0xf4511e};
             // A sector is the centre plus nine rim points over 45 degrees, running clockwise from
             // the right: i = 2 covers 90 to 135 degrees. The loop count must match the number of
             // colours.
             for (int i = 0; i < 8; ++i) {
                 std::vector<glm::vec2> pts{c};
                 for (int k = 0; k <= 8; ++k) {
                     const float a = (float(i) + float(k) / 8.0f) / 8.0f * 2 * pi;
                     pts.push_back(c + 112.0f * glm::vec2(std::cos(a), std::sin(a)));
                 }
                 r.fill(polygon(pts), rgb(colors[i]));
             }
             r.fill(ring(c, 114, 12), rgb(0xffffff));
             for (int i = 0; i < 8; ++i) {
                 const float a = float(i) / 8.0f * 2 * pi;
                 // The studs use the sectors' starting angles, so they sit on the borders between
                 // colours.
                 r.fill(circle(c + 114.0f * glm::vec2(std::cos(a), std::sin(a)), 6), rgb(0xffe082));
             }
             r.fill(circle(c, 24), rgb(0xffffff));
             r.fill(circle(c, 14), rgb(0xf5b82e));
         }},
        {"shine",
         [](Raster& r) {
             const float W = float(r.width());
             r.fill(everywhere(), [W](glm::vec2 p) {
                 // t is 1 in the middle column and 0 at both sides; squared, it gives an opacity
                 // of 0.55 in the middle and about 0.14 halfway out.
                 const float t = 1.0f - std::abs(p.x / W * 2.0f - 1.0f);
                 return glm::vec4(1, 1, 1, 0.55f * t * t);
             });
         }},
        {"logo",
         [](Raster& r) {
             const glm::vec2 c{256, 150};
             r.fill(box(c + glm::vec2(0, 8), {236, 118}, 48), glm::vec4(0, 0, 0, 0.35f));
             // The tile spans y = 32 to 268, so subtracting 32 and dividing by 236 fits the
             // gradient to it exactly.
             r.fill(box(c, {236, 118}, 48), [](glm::vec2 p) { return mix(rgb(0x2e7d32), rgb(0x1b4d20), (p.y - 32) / 236); });
             // Cutting out a box 12 pixels smaller on each side leaves a 12-pixel rim.
             r.fill(subtract(box(c, {236, 118}, 48), box(c, {224, 106}, 38)), rgb(0xf5b82e));
             pine(r, {96, 200}, 120, rgb(0x174219));
             pine(r, {420, 204}, 100, rgb(0x174219));
             r.fill(box({256, 222}, {200, 6}, 3), rgb(0x5d4030));
             // The wheels end at 140 + 94 * 0.95, about 229, level with the lower edge of the
             // ground strip.
             truckSide(r, {236, 140}, 0.95f, rgb(0xd9381e));
         }},
        {"splash_bg",
         [](Raster& r) {
             const float W = float(r.width()), H = float(r.height());
             r.fill(everywhere(), [&](glm::vec2 p) {
                 // Dividing by width and height separately makes the glow an ellipse with the
                 // picture's proportions; past d = 0.625 the colour stays at its darkest.
                 const float d = glm::length((p - glm::vec2(W / 2, H * 0.45f)) / glm::vec2(W, H));
                 return mix(rgb(0x2f6f3a), rgb(0x0f2a16), d * 1.6f);
             });
             for (int i = 0; i < 30; ++i) {
                 const float x = float(i) / 29.0f * W;
                 // Feet 6 pixels below the edge hide the trunk ends, and the trunk shares the
                 // tree's colour to give a plain silhouette.
                 pine(r, {x, H + 6}, H * (0.22f + 0.1f * hash(float(i))), rgb(0x0e2a15), rgb(0x0e2a15));
             }
         }},
        {"menu_bg", [](Raster& r) { landscape(r, true); }},
        {"map_bg",
         [](Raster& r) {
             const float W = float(r.width()), H = float(r.height());
             r.fill(everywhere(), [&](glm::vec2 p) {
                 // The two waves add at most 0.25 each way, so n stays between 0 and 1.
                 const float n = 0.5f + 0.25f * std::sin(p.x * 0.05f) * std::sin(p.y * 0.07f) + 0.25f * std::sin(p.x * 0.013f + p.y * 0.02f);
                 return mix(rgb(0x5f9e48), rgb(0x4b8a3b), n);
             });
             r.fill(polygon({{W * 0.62f, 0}, {W * 0.74f, 0}, {W * 0.70f, H * 0.3f}, {W * 0.80f, H * 0.6f}, {W * 0.76f, H}, {W * 0.64f, H},
                             {W * 0.68f, H * 0.62f}, {W * 0.6f, H * 0.3f}}),
                    rgb(0x4f8fc9));
             for (int i = 0; i < 140; ++i) {
                 // Different factors for x and y keep the two coordinates from following each
                 // other, which would line the trees up.
                 const glm::vec2 p{hash(float(i) * 1.3f) * W, hash(float(i) * 2.7f + 1.0f) * H};
                 const float rad = 5.0f + 6.0f * hash(float(i) + 9.0f);
                 r.fill(circle(p + glm::vec2(2, 3), rad), glm::vec4(0, 0, 0, 0.18f));
                 r.fill(circle(p, rad), i % 2 ? rgb(0x2c6b30) : rgb(0x357a36));
             }
             std::vector<glm::vec2> path;
             for (int k = 0; k <= 40; ++k) {
                 const float t = float(k) / 40.0f;
                 path.push_back({W * (0.06f + 0.88f * t), H * (0.5f + 0.28f * std::sin(t * 9.0f))});
             }
             // The wide border is finished before the lighter middle is laid on; in a single loop
             // each new border piece would cover the end of the middle before it.
             for (std::size_t k = 1; k < path.size(); ++k) r.fill(segment(path[k - 1], path[k], 26), rgb(0xc9a66b));
             for (std::size_t k = 1; k < path.size(); ++k) r.fill(segment(path[k - 1], path[k], 16), rgb(0xdcbd84));
         }},
    };
    return m;
}

} // namespace

TextureId art(const std::string& name) {
    auto& m = painters();
    auto it = m.find(name);
    // Checked before make(), so an unknown name registers no texture.
    if (it == m.end()) return 0;
    const bool big = name == "menu_bg" || name == "map_bg" || name == "splash_bg";
    if (big) return make("menu/" + name, 640, 360, it->second);
    if (name == "logo") return make("menu/logo", 512, 300, it->second);
    if (name == "wheel") return make("menu/wheel", 256, 256, it->second);
    if (name == "shine") return make("menu/shine", 32, 128, it->second);
    if (name == "truck_badge") return make("menu/truck_badge", 360, 240, it->second);
    return make("menu/" + name, 128, 128, it->second);
}

namespace {

TextureId face(const std::string& kind, glm::vec2 size, float rounding, bool glossy) {
    // Faces are drawn at half the canvas size: plenty for soft gradients and round corners.
    const int w = std::max(8, int(size.x * 0.5f)), h = std::max(8, int(size.y * 0.5f));
    // The radius is held to half the shorter side. A 660 by 40 face with rounding 20 becomes 330
    // by 20 with radius 10, a full pill.
    const float rad = std::min(rounding * 0.5f, float(std::min(w, h)) * 0.5f);
    // Sizes and radius go in as whole numbers, so requests that come out equal share one texture;
    // kind keeps buttons and cards apart.
    const std::string name = "menu/" + kind + std::to_string(w) + "x" + std::to_string(h) + "r" + std::to_string(int(rad));
    return make(name, w, h, [w, h, rad, glossy](Raster& r) {
        const glm::vec2 c{float(w) / 2, float(h) / 2}, half{float(w) / 2, float(h) / 2};
        if (glossy) {
            r.fill(box(c, half, rad), glm::vec4(0.62f, 0.62f, 0.62f, 1));
            // The light box gives up the lip's height at the bottom only: moving its centre up by
            // half the lip and shrinking its half-height by the same keeps the top edge in place.
            const float lip = std::max(2.0f, float(h) * 0.08f);
            r.fill(box(c - glm::vec2(0, lip / 2), half - glm::vec2(0, lip / 2), rad),
                   [&](glm::vec2 p) { return mix(glm::vec4(1), glm::vec4(0.84f, 0.84f, 0.84f, 1), p.y / float(h)); });
            r.fill(box({c.x, float(h) * 0.27f}, {half.x - rad * 0.6f - 2, float(h) * 0.16f}, rad * 0.6f), glm::vec4(1, 1, 1, 0.28f));
        } else {
            r.fill(box(c, half, rad), [&](glm::vec2 p) { return mix(glm::vec4(1), glm::vec4(0.9f, 0.9f, 0.9f, 1), p.y / float(h)); });
        }
    });
}

} // namespace

TextureId buttonFace(glm::vec2 size, float rounding) { return face("button", size, rounding, true); }
TextureId cardFace(glm::vec2 size, float rounding) { return face("card", size, rounding, false); }

// Works without the texture store, so the caller owns the returned pixels and each call paints
// anew.
std::vector<std::uint8_t> appIcon(int size) {
    Raster r(size, size);
    // Drawn on a 512-unit tile; k turns units into this size's pixels.
    const float k = float(size) / 512.0f;
    const glm::vec2 c{256 * k, 256 * k};
    const glm::vec2 tile{240 * k, 240 * k};
    r.fill(box(c, tile, 96 * k), [k](glm::vec2 p) { return mix(rgb(0x3f9a45), rgb(0x1b4d20), p.y / (512 * k)); });
    // The rim is 22 units wide, which shrinks with the icon: about 2 pixels at size 48.
    r.fill(subtract(box(c, tile, 96 * k), box(c, tile - glm::vec2(22 * k), 78 * k)), rgb(0xf5b82e));
    if (size >= 48) { // below that the trees are a smudge behind the truck
        pine(r, {124 * k, 330 * k}, 190 * k, rgb(0x174219));
        pine(r, {392 * k, 336 * k}, 160 * k, rgb(0x174219));
    }
    r.fill(box({256 * k, 370 * k}, {200 * k, 10 * k}, 5 * k), rgb(0x5d4030));
    // At this scale the truck spans x = 53 to 448 of the 512 units, inside the tile's 16 to 496.
    truckSide(r, {222 * k, 282 * k}, 1.3f * k, rgb(0xd9381e));
    return r.rgba();
}

} // namespace game::menu
