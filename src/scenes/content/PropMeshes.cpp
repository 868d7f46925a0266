#include "scenes/content/PropMeshes.hpp"

#include "platform/MeshBuilder.hpp"
#include "scenes/content/Palette.hpp"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace game::content {
using namespace platform;
using namespace platform::meshes;

namespace {

constexpr float pi = glm::pi<float>();

// A trunk: the sides of a cylinder standing on the origin (its ends are hidden in the
// ground and the crown).
Mesh trunk(float radius, float height, int segments) {
    MeshBuilder b;
    auto rim = [&](int i, float y) {
        const float a = 2.0f * pi * float(i) / float(segments);
        return glm::vec3(radius * std::cos(a), y, radius * std::sin(a));
    };
    for (int i = 0; i < segments; ++i) b.quad(rim(i, 0), rim(i, height), rim(i + 1, height), rim(i + 1, 0), colors::bark);
    return b.done();
}

// Beyond this a tree shows its simple stand-in: about a hundred pixels tall at 720p.
float treeDetailDistance(float height) { return std::max(60.0f, height * 9.0f); }
// And beyond this the simplest, about thirty pixels tall: most of a forest in view.
float treeFarDistance(float height) { return std::max(200.0f, height * 25.0f); }

// And beyond this the last, about fourteen pixels tall, its crown a dozen pixels wide and
// half lost in the fog: most of the trees in view past the middle distance.
float treeFarthestDistance(float height) { return std::max(400.0f, height * 45.0f); }

// A trunk seen from afar: a thin three-sided spike whose tip is lost in the crown.
Mesh farTrunk(float radius, float height) { return cone(radius, height, 3, colors::bark, false); }

// A broadleaf's crown at a dozen pixels: eight faces, an octahedron standing on one of them,
// stretched to the twenty-faced crown's width and height (its outline a hexagon from the
// side, as the crown's is), centred on the origin.
Mesh farCrown(float radius, glm::vec4 color) {
    MeshBuilder b;
    const float up = radius * 0.85f, out = radius * 0.95f;
    auto corner = [&](int i) {
        const float a = pi / 3.0f * float(i);
        return glm::vec3(out * std::cos(a), i % 2 ? -up : up, out * std::sin(a));
    };
    auto face = [&](glm::vec3 p, glm::vec3 q, glm::vec3 r) {
        if (glm::dot(glm::cross(q - p, r - p), p + q + r) < 0) std::swap(q, r);
        b.tri(p, q, r, color);
    };
    for (int i = 0; i < 6; ++i) face(corner(i), corner(i + 1), corner(i + 2));
    face(corner(0), corner(2), corner(4));
    face(corner(1), corner(3), corner(5));
    return b.done();
}

} // namespace

// ---- load ----

Mesh log(float length, float radius, int segments) {
    segments = std::max(segments, 5);
    MeshBuilder b;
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
    MeshBuilder b;
    b.add(box({thickness, height, thickness}, colors::steel), at({0, height * 0.5f, 0}));
    b.add(box({thickness + 0.02f, 0.12f, thickness + 0.02f}, colors::red), at({0, height - 0.06f, 0}));
    return b.done();
}

// ---- scenery ----

Mesh pineTree(float height, std::uint32_t seed) {
    MeshBuilder b;
    const float trunkH = height * 0.3f;
    b.add(trunk(height * 0.035f, trunkH, 4), glm::mat4(1.0f));
    const float tone = 0.85f + 0.3f * hash01(seed, 11u);
    // Three tiers; only the lowest shows its underside.
    for (int i = 0; i < 3; ++i) {
        const float y = trunkH * 0.6f + float(i) * height * 0.22f;
        const float coneH = height * (0.45f - 0.07f * float(i));
        const float r = height * (0.24f - 0.055f * float(i)) * (0.9f + 0.2f * hash01(seed, std::uint32_t(i)));
        b.add(cone(r, coneH, 7, shade(colors::pine, tone * (0.9f + 0.08f * float(i))), i == 0),
              turned({0, y, 0}, 360.0f * hash01(seed, 20u + std::uint32_t(i)), {0, 1, 0}));
    }
    // Far away the tiers read as one cone.
    MeshBuilder far;
    far.add(trunk(height * 0.04f, trunkH, 3), glm::mat4(1.0f));
    far.add(cone(height * 0.23f, height * 0.82f, 6, shade(colors::pine, tone * 0.95f), false),
            at({0, trunkH * 0.6f, 0}));
    MeshBuilder farther;
    farther.add(farTrunk(height * 0.04f, height * 0.6f), glm::mat4(1.0f));
    farther.add(cone(height * 0.23f, height * 0.82f, 5, shade(colors::pine, tone * 0.95f), false),
                at({0, trunkH * 0.6f, 0}));
    // At a dozen pixels a four-sided crown, a little wider so it covers as much on average.
    MeshBuilder farthest;
    farthest.add(farTrunk(height * 0.04f, height * 0.6f), glm::mat4(1.0f));
    farthest.add(cone(height * 0.24f, height * 0.82f, 4, shade(colors::pine, tone * 0.95f), false),
                 at({0, trunkH * 0.6f, 0}));
    Mesh near = b.done();
    near.farMesh = std::make_shared<Mesh>(far.done());
    near.farDistance = treeDetailDistance(height);
    near.farMesh->farMesh = std::make_shared<Mesh>(farther.done());
    near.farMesh->farDistance = treeFarDistance(height);
    near.farMesh->farMesh->farMesh = std::make_shared<Mesh>(farthest.done());
    near.farMesh->farMesh->farDistance = treeFarthestDistance(height);
    return near;
}

Mesh broadleafTree(float height, std::uint32_t seed) {
    MeshBuilder b;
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
    MeshBuilder far;
    far.add(trunk(height * 0.06f, trunkH, 3), glm::mat4(1.0f));
    far.add(crown, glm::scale(at(glm::vec3(0, 0.66f, 0) * height), glm::vec3(0.34f * height)));
    MeshBuilder farther;
    farther.add(farTrunk(height * 0.06f, height * 0.8f), glm::mat4(1.0f));
    farther.add(crown, glm::scale(at(glm::vec3(0, 0.66f, 0) * height), glm::vec3(0.34f * height)));
    MeshBuilder farthest;
    farthest.add(farTrunk(height * 0.06f, height * 0.8f), glm::mat4(1.0f));
    farthest.add(farCrown(0.34f * height, shade(colors::leaves, tone)), at(glm::vec3(0, 0.66f, 0) * height));
    Mesh near = b.done();
    near.farMesh = std::make_shared<Mesh>(far.done());
    near.farDistance = treeDetailDistance(height);
    near.farMesh->farMesh = std::make_shared<Mesh>(farther.done());
    near.farMesh->farDistance = treeFarDistance(height);
    near.farMesh->farMesh->farMesh = std::make_shared<Mesh>(farthest.done());
    near.farMesh->farMesh->farDistance = treeFarthestDistance(height);
    return near;
}

Mesh logPile(int rows, float length, float radius, std::uint32_t seed) {
    MeshBuilder b;
    const Mesh one = log(length, radius, 7);
    const float step = radius * 2.0f;
    int n = 0;
    for (int row = 0; row < rows; ++row)
        for (int i = 0; i < rows - row; ++i, ++n) {
            const float x = (float(i) - float(rows - row - 1) * 0.5f) * step;
            const float y = radius + float(row) * step * 0.87f;
            const float dz = (hash01(seed, std::uint32_t(n), 17u) - 0.5f) * length * 0.12f;
            b.add(one, at({x, y, dz}), glm::vec4(glm::vec3(0.9f + 0.2f * hash01(seed, std::uint32_t(n), 23u)), 1.0f));
        }
    return b.done();
}

Mesh felledLog(float length, std::uint32_t seed) {
    MeshBuilder b;
    const float r = 0.26f + 0.1f * hash01(seed, 3u);
    b.add(log(length, r, 7), turned({0, r, 0}, 360.0f * hash01(seed, 5u), {0, 1, 0}));
    b.add(log(0.45f, r * 1.15f, 7), glm::rotate(at({length * 0.6f, 0.2f, 0.8f}), pi * 0.5f, glm::vec3(1, 0, 0)));
    return b.done();
}

Mesh logLoader() {
    const glm::vec4 yellow{0.92f, 0.70f, 0.12f, 1.0f}, dark{0.18f, 0.18f, 0.20f, 1.0f};
    MeshBuilder b;
    b.add(box({2.4f, 1.0f, 5.0f}, yellow), at({0, 1.2f, 0}));            // frame
    b.add(box({1.6f, 1.6f, 1.7f}, yellow), at({0, 2.5f, 1.2f}));         // cab
    b.add(box({1.5f, 0.9f, 1.72f}, colors::glass), at({0, 2.75f, 1.2f})); // its windows
    b.add(box({2.0f, 1.2f, 1.6f}, yellow), at({0, 2.2f, -1.6f}));        // engine
    b.add(box({0.2f, 1.4f, 0.2f}, dark), at({0.6f, 3.4f, -1.9f}));       // exhaust
    for (float x : {-1.25f, 1.25f})
        for (float z : {-1.6f, 1.6f}) b.add(cylinder(0.7f, 0.6f, 10, colors::tyre), turned({x, 0.7f, z}, 90, {0, 0, 1}));
    // The boom: up from the front over the pile, then down to a grapple holding a log.
    b.add(box({0.4f, 0.4f, 4.6f}, yellow), glm::rotate(at({0, 4.0f, 3.6f}), -0.55f, glm::vec3(1, 0, 0)));
    b.add(box({0.3f, 2.4f, 0.3f}, yellow), at({0, 4.1f, 5.6f}));
    b.add(box({1.0f, 0.3f, 0.5f}, dark), at({0, 2.8f, 5.6f}));
    b.add(log(5.0f, 0.3f, 7), turned({0, 2.5f, 5.6f}, 90, {0, 1, 0}));
    return b.done();
}

Mesh sawmill() {
    const glm::vec4 plank{0.55f, 0.36f, 0.22f, 1.0f}, roof{0.42f, 0.16f, 0.12f, 1.0f}, brick{0.50f, 0.30f, 0.26f, 1.0f};
    MeshBuilder b;
    b.add(box({12.0f, 0.3f, 24.0f}, shade(colors::wood, 0.7f)), at({0, 0.15f, 0}));   // floor
    b.add(box({12.0f, 4.5f, 0.3f}, plank), at({0, 2.4f, -12.0f}));                  // back wall
    b.add(box({0.3f, 4.5f, 24.0f}, plank), at({-6.0f, 2.4f, 0}));                   // one closed side
    for (float z = -12; z <= 12.1f; z += 4) b.add(box({0.35f, 4.5f, 0.35f}, plank), at({6.0f, 2.4f, z}));
    // Roof: two slopes meeting over the middle.
    for (float side : {-1.0f, 1.0f})
        b.add(box({7.2f, 0.25f, 25.0f}, roof), glm::rotate(at({side * 3.2f, 5.6f, 0}), side * -0.38f, glm::vec3(0, 0, 1)));
    b.add(box({1.0f, 9.0f, 1.0f}, brick), at({-4.0f, 4.5f, -9.0f}));                 // chimney
    b.add(box({1.2f, 0.9f, 18.0f}, colors::steel), at({0, 0.75f, 0}));               // saw line
    b.add(cylinder(1.0f, 0.08f, 14, colors::rim), turned({0.0f, 1.5f, 2.0f}, 90, {0, 0, 1}));
    b.add(log(7.0f, 0.35f, 7), at({0, 1.55f, -5.0f}));
    for (float y : {0.45f, 0.75f, 1.05f}) b.add(box({1.4f, 0.14f, 4.0f}, colors::wood), at({3.0f, y, 6.0f})); // boards
    return b.done();
}

namespace {
// An icosphere squashed and dented vertex by vertex. Detail 0 keeps the first twelve
// vertices of detail 1 where they were, so a rock's stand-in has the rock's own outline.
Mesh stone(float size, std::uint32_t seed, int detail) {
    Mesh m = icosphere(detail);
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const float k = 0.75f + 0.45f * hash01(seed, std::uint32_t(i), 9u);
        m.positions[i] *= glm::vec3(size * k, size * k * 0.65f, size * k);
    }
    Mesh flat = flatShaded(std::move(m), colors::rock);
    for (std::size_t i = 0; i < flat.colors.size(); i += 3) {
        const glm::vec4 c = shade(colors::rock, 0.85f + 0.25f * hash01(seed, std::uint32_t(i), 2u));
        flat.colors[i] = flat.colors[i + 1] = flat.colors[i + 2] = c;
    }
    return flat;
}
} // namespace

Mesh rock(float size, std::uint32_t seed) {
    Mesh near = stone(size, seed, 1);
    // Twenty faces instead of eighty once it is under about seventeen pixels wide at 720p.
    near.farMesh = std::make_shared<Mesh>(stone(size, seed, 0));
    near.farDistance = 40.0f * size;
    // Past about seven pixels wide it is left out, as the bushes are.
    near.drawDistance = 100.0f * size;
    return near;
}

Mesh roadPost() {
    MeshBuilder b;
    b.add(box({0.12f, 1.1f, 0.12f}, colors::white), at({0, 0.55f, 0}));
    b.add(box({0.13f, 0.18f, 0.13f}, colors::tyre), at({0, 0.85f, 0}));
    for (float z : {-0.07f, 0.07f}) b.add(box({0.08f, 0.12f, 0.02f}, colors::red), at({0, 0.85f, z}));
    Mesh post = b.done();
    // Past 40 m the reflector band is a pixel or two: a plain white post. Past 350 m the post
    // is a fifth of a pixel wide and is left out.
    post.farMesh = std::make_shared<Mesh>(box({0.12f, 1.1f, 0.12f}, colors::white));
    for (glm::vec3& p : post.farMesh->positions) p.y += 0.55f;
    post.farMesh->computeBounds();
    post.farDistance = 40.0f;
    post.drawDistance = 350.0f;
    return post;
}

Mesh roadSign(SignKind kind) {
    MeshBuilder b;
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
    MeshBuilder b;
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

} // namespace game::content

namespace game::content {
namespace {

// A block with its sides along `right`, up and `forward`, `half` its half sizes on them.
void block(MeshBuilder& b, glm::vec3 c, glm::vec3 right, glm::vec3 forward, glm::vec3 half, glm::vec4 color) {
    const glm::vec3 up(0, 1, 0);
    auto p = [&](float x, float y, float z) { return c + right * (x * half.x) + up * (y * half.y) + forward * (z * half.z); };
    b.outwardQuad(p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1), c, color);
    b.outwardQuad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), c, color);
    b.outwardQuad(p(-1, -1, -1), p(-1, 1, -1), p(-1, 1, 1), p(-1, -1, 1), c, color);
    b.outwardQuad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), c, color);
    b.outwardQuad(p(-1, 1, -1), p(1, 1, -1), p(1, 1, 1), p(-1, 1, 1), c, color);
    b.outwardQuad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), c, color);
}

// A bar of cross-section x0..x1 by y0..y1 (off the centre line, above the road) from frame
// i to frame i + 1.
void bar(MeshBuilder& b, const std::vector<glm::vec3>& centre, const std::vector<glm::vec3>& right, std::size_t i,
         float side, float x0, float x1, float y0, float y1, glm::vec4 color, bool ends) {
    auto p = [&](std::size_t k, float x, float y) { return centre[k] + right[k] * (side * x) + glm::vec3(0, y, 0); };
    const std::size_t j = i + 1;
    const glm::vec3 inside = (p(i, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f) + p(j, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f)) * 0.5f;
    b.outwardQuad(p(i, x0, y1), p(j, x0, y1), p(j, x1, y1), p(i, x1, y1), inside, color);
    b.outwardQuad(p(i, x1, y0), p(j, x1, y0), p(j, x1, y1), p(i, x1, y1), inside, color);
    b.outwardQuad(p(i, x0, y0), p(j, x0, y0), p(j, x0, y1), p(i, x0, y1), inside, color);
    b.outwardQuad(p(i, x0, y0), p(j, x0, y0), p(j, x1, y0), p(i, x1, y0), inside, color);
    if (!ends) return;
    for (std::size_t k : {i, j}) b.outwardQuad(p(k, x0, y0), p(k, x1, y0), p(k, x1, y1), p(k, x0, y1), inside, color);
}

} // namespace

Mesh bridge(const std::vector<glm::vec3>& centre, const std::vector<glm::vec3>& right, float inner, float outer,
            float footY) {
    MeshBuilder b;
    const glm::vec4 concrete{0.66f, 0.65f, 0.62f, 1}, footway{0.74f, 0.73f, 0.70f, 1};
    const glm::vec4 rail = shade(colors::wood, 0.62f), post = shade(colors::wood, 0.5f);
    const std::size_t n = centre.size();
    if (n < 2 || right.size() != n) return b.done();
    const float railX = outer - 0.25f;
    for (float side : {-1.0f, 1.0f}) {
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const bool ends = i == 0 || i + 2 == n;
            bar(b, centre, right, i, side, inner, outer, -1.0f, 0.0f, concrete, ends); // the deck's edge
            bar(b, centre, right, i, side, inner, outer - 0.05f, 0.0f, 0.22f, footway, ends); // kerbed footway
            bar(b, centre, right, i, side, railX - 0.07f, railX + 0.07f, 1.08f, 1.2f, rail, ends);
            bar(b, centre, right, i, side, railX - 0.05f, railX + 0.05f, 0.62f, 0.7f, rail, ends);
        }
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec3 r = right[i] * side, f = glm::cross(r, glm::vec3(0, 1, 0));
            block(b, centre[i] + r * railX + glm::vec3(0, 0.71f, 0), r, f, {0.07f, 0.49f, 0.07f}, post);
            // Piers every fourth frame and at the ends, from under the deck into the bed.
            const float top = centre[i].y - 1.0f;
            if ((i % 4 == 0 || i + 1 == n) && top > footY + 0.5f) {
                const float x = outer - 0.7f; // under the outer edge, clear of the land the road keeps
                block(b, centre[i] + r * x + glm::vec3(0, (footY - top) * 0.5f - 1.0f, 0), r, f,
                      {0.45f, (top - footY) * 0.5f, 0.4f}, concrete);
            }
        }
        // Wing walls where the bridge meets each bank.
        for (std::size_t i : {std::size_t(0), n - 1}) {
            const glm::vec3 r = right[i] * side;
            const glm::vec3 f = glm::normalize(centre[i == 0 ? 1 : n - 2] - centre[i]) * glm::vec3(1, 0, 1);
            const float height = centre[i].y + 0.2f - footY;
            block(b, centre[i] + r * (outer - 0.8f) - f * 0.7f + glm::vec3(0, 0.2f - height * 0.5f, 0), r,
                  glm::normalize(f), {0.8f, height * 0.5f, 0.8f}, concrete);
        }
    }
    return b.done();
}

Mesh reeds(float height, std::uint32_t seed) {
    MeshBuilder b;
    const glm::vec4 green{0.36f, 0.46f, 0.20f, 1}, straw{0.62f, 0.56f, 0.32f, 1};
    for (std::uint32_t i = 0; i < 16; ++i) {
        const float a = hash01(seed, i, 1) * 6.2832f, r = hash01(seed, i, 2) * 0.6f;
        const glm::vec3 foot{std::cos(a) * r, 0, std::sin(a) * r};
        const float h = height * (0.55f + 0.45f * hash01(seed, i, 3));
        const glm::vec3 lean = glm::vec3(std::cos(a), 0, std::sin(a)) * (h * 0.18f);
        const glm::vec3 across = glm::vec3(-std::sin(a), 0, std::cos(a)) * 0.05f;
        const glm::vec4 c = glm::mix(green, straw, hash01(seed, i, 4));
        const glm::vec3 tip = foot + lean + glm::vec3(0, h, 0);
        // Both faces: a blade is seen from either side.
        b.tri(foot - across, foot + across, tip, c);
        b.tri(foot + across, foot - across, tip, c);
    }
    Mesh m = b.done();
    m.drawDistance = 160.0f;
    return m;
}

} // namespace game::content
