#include "scenes/level/LevelScenery.hpp"

#include "core/Startcemra.hpp"
#include "core/CemraRotation.hpp"
#include "core/Jeep.hpp"
#include "core/overcorss.hpp"
#include "scenes/Trucks.hpp"
#include "scenes/level/ChaseCamera.hpp"
#include "scenes/level/LevelAmbience.hpp"
#include "scenes/level/LevelWater.hpp"
#include "scenes/level/Rain.hpp"
#include "platform/Audio.hpp"
#include "platform/Log.hpp"
#include "platform/MeshBuilder.hpp"
#include "platform/Meshes.hpp"
#include "scenes/content/GroundDetail.hpp"
#include "scenes/content/Palette.hpp"
#include "scenes/content/PropMeshes.hpp"
#include "scenes/content/VehicleMeshes.hpp"
#include "platform/Navigation.hpp"
#include "platform/Physics.hpp"
#include "platform/Rendering.hpp"
#include "platform/TerrainRenderer.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <span>
#include <unordered_map>

namespace game {
using namespace platform;
namespace mesh = platform::meshes;

namespace {

glm::quat facing(glm::vec3 dir) {
    dir.y = 0;
    if (glm::length(dir) < 1e-5f) return glm::quat(1, 0, 0, 0);
    return glm::angleAxis(std::atan2(dir.x, dir.z), glm::vec3(0, 1, 0));
}

MeshRenderer* addRenderer(GameObject* o, const MeshRef& m, const MaterialRef& mat = nullptr) {
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = m;
    if (mat) r->setMaterial(mat);
    return r;
}

Collider* addBox(GameObject* o, glm::vec3 size, glm::vec3 center, bool trigger = false) {
    auto* c = o->addComponent<Collider>();
    c->shape = ColliderShape::Box;
    c->size = size;
    c->center = center;
    c->isTrigger = trigger;
    return c;
}

// A farm track draped over the land across the road: a dirt ribbon with two darker wheel
// ruts, from `clear` metres off the centre line (the verge's outer edge; the asphalt runs on
// across it) out to `reach` on either side. Its corners follow the ground every metre, a
// few centimetres up, so no edge stands out of the grass or sinks under it. Its stand-in
// (`far`) has no ruts (under two pixels wide there) and follows the ground every two metres.
Mesh farmTrack(const LevelGround& ground, glm::vec3 centre, glm::vec3 across, float clear, float reach, bool far = false) {
    struct Band {
        float from, to, lift; // metres across the track, metres above the ground
        glm::vec4 color;
    };
    const glm::vec4 dirt(glm::vec3(mesh::colors::dirt), groundKind::dirt);
    const glm::vec4 rut = glm::vec4(glm::vec3(mesh::colors::dirt) * 0.78f, groundKind::dirt);
    const Band bands[] = {{-1.8f, 1.8f, 0.05f, dirt}, {-1.05f, -0.6f, 0.06f, rut}, {0.6f, 1.05f, 0.06f, rut}};
    const glm::vec3 sideways = glm::normalize(glm::cross(glm::vec3(0, 1, 0), across));
    auto point = [&](float x, float w, float lift) {
        glm::vec3 p = centre + across * x + sideways * w;
        p.y = ground.heightAt(p.x, p.z) + lift;
        return p;
    };
    const float step = far ? 2.0f : 1.0f;
    mesh::MeshBuilder b;
    for (float side : {-1.0f, 1.0f})
        for (float x = clear; x < reach; x += step) {
            const float x0 = side * x, x1 = side * std::min(x + step, reach);
            for (const Band& band : far ? std::span(bands, 1) : std::span(bands)) {
                const glm::vec3 a = point(x0, band.from, band.lift), bb = point(x1, band.from, band.lift),
                                c = point(x1, band.to, band.lift), d = point(x0, band.to, band.lift);
                b.outwardQuad(a, bb, c, d, (a + c) * 0.5f - glm::vec3(0, 1, 0), band.color);
            }
        }
    return b.done();
}

// Where a stretch of road takes its stand-ins (LevelPieces builds them).
constexpr float roadMidDistance = 80;     // metres from the camera where a stretch takes half its sections
constexpr float roadDetailDistance = 200; // metres from the camera where a stretch turns simple
constexpr float roadFarDistance = 400;    // and where its edge lines are a quarter of a pixel wide
constexpr float farmTrackDetailDistance = 150; // metres from the camera where a farm track loses its ruts

// One shared material for everything coloured per vertex, so renderers batch.
MaterialRef vertexColored() {
    static MaterialRef m = [] {
        auto mat = std::make_shared<Material>();
        mat->name = "vertex colours";
        return mat;
    }();
    return m;
}

// A six-sided prism standing on `foot`, added to a static triangle mesh.
void addTrunk(Collider* mesh, glm::vec3 foot, float radius, float height) {
    static const std::array<glm::vec2, 6> around = [] { // the rim's directions, worked out once
        std::array<glm::vec2, 6> d;
        for (int i = 0; i < 6; ++i) {
            const float a = float(i) * 1.0471976f;
            d[std::size_t(i)] = {std::cos(a), std::sin(a)};
        }
        return d;
    }();
    const auto base = std::uint32_t(mesh->points.size());
    for (const glm::vec2& d : around) {
        const glm::vec3 rim{d.x * radius, 0, d.y * radius};
        mesh->points.push_back(foot + rim);
        mesh->points.push_back(foot + rim + glm::vec3(0, height, 0));
    }
    for (std::uint32_t i = 0; i < 6; ++i) {
        const std::uint32_t a = base + i * 2, b = base + ((i + 1) % 6) * 2;
        mesh->triangles.insert(mesh->triangles.end(), {a, b, a + 1, b, b + 1, a + 1});
    }
}

// The points in their first order, each once.
std::vector<glm::vec3> distinctPoints(const std::vector<glm::vec3>& points) {
    std::vector<glm::vec3> out;
    for (const glm::vec3& p : points)
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    return out;
}

// Smooth noise in 0..1 over the ground, one lattice point every `scale` metres.
float groundNoise(float x, float z, float scale, std::uint32_t seed) {
    const float fx = x / scale, fz = z / scale;
    const float ix = std::floor(fx), iz = std::floor(fz);
    float tx = fx - ix, tz = fz - iz;
    tx = tx * tx * (3 - 2 * tx);
    tz = tz * tz * (3 - 2 * tz);
    auto h = [&](float dx, float dz) {
        return mesh::hash01(std::uint32_t(std::int32_t(ix + dx)), std::uint32_t(std::int32_t(iz + dz)), seed);
    };
    return glm::mix(glm::mix(h(0, 0), h(1, 0), tx), glm::mix(h(0, 1), h(1, 1), tx), tz);
}

// By the water: a band of wet sand and mud a metre up the banks, and the bed under the water
// darker and browner, as the water's tint will show it.
glm::vec3 shoreColor(const LevelGround& ground, const LevelLook& look, glm::vec3 p, glm::vec3 c) {
    const float level = ground.waterLevelAt(p.x, p.z);
    if (level <= LevelGround::noWater) return c;
    const float above = p.y - level;
    const glm::vec3 sand = glm::mix(look.dirt, glm::vec3(0.72f, 0.64f, 0.46f), 0.55f);
    const glm::vec3 bed = glm::mix(look.dirt, look.rock, 0.3f) * 0.55f;
    if (above < 1.4f) c = glm::mix(sand, c, glm::smoothstep(0.5f, 1.4f, above));
    if (above < 0.0f) c = glm::mix(sand * 0.8f, bed, glm::smoothstep(0.0f, -1.2f, above));
    return c;
}

// The land's colour for a look: two grasses patching over each other at two scales, worn
// dirt in the hollows of that pattern, dirt then rock as the slope steepens, a darker shoulder
// and ditch along the road, and a flicker per two metres so no field reads as one flat colour.
// The alpha is the kind of ground its detail texture shows (groundKind), following the colour:
// grass, dirt where it is worn, steep or beside the road, stones on rock and by the verge.
mesh::TerrainColoring groundColoring(std::shared_ptr<const LevelGround> ground, const LevelLook& look,
                                     float roadHalfWidth, std::uint32_t seed) {
    return [ground = std::move(ground), look, roadHalfWidth, seed](glm::vec3 p, glm::vec3 n) {
        const float big = groundNoise(p.x, p.z, 70, seed), small = groundNoise(p.x, p.z, 17, seed + 1);
        glm::vec3 c = glm::mix(look.grass, look.grassPatch, glm::smoothstep(0.35f, 0.75f, big * 0.7f + small * 0.3f));
        const float worn = glm::smoothstep(0.78f, 0.92f, small) * 0.6f;
        c = glm::mix(c, look.dirt, worn);
        float kind = glm::mix(groundKind::grass, groundKind::dirt, worn);
        if (n.y < 0.80f) {
            const float t = std::clamp((n.y - 0.6f) / 0.2f, 0.0f, 1.0f);
            c = glm::mix(look.rock, look.dirt, t);
            kind = glm::mix(groundKind::gravel, groundKind::dirt, t);
        } else if (n.y < 0.93f) {
            const float t = (n.y - 0.80f) / 0.13f;
            c = glm::mix(look.dirt, c, t);
            kind = glm::mix(groundKind::dirt, kind, t);
        }
        const float d = ground->distanceToRoad(p.x, p.z) - roadHalfWidth;
        if (d < 7.0f) {
            const float shoulder = 1.0f - glm::smoothstep(2.0f, 7.0f, d);
            c = glm::mix(c, look.dirt * 0.8f, shoulder * 0.55f);
            kind = glm::mix(kind, 0.5f * (groundKind::dirt + groundKind::gravel), shoulder * 0.8f);
        }
        c = shoreColor(*ground, look, p, c);
        if (const float water = ground->waterLevelAt(p.x, p.z); water > LevelGround::noWater) // wet sand and mud
            kind = glm::mix(groundKind::dirt, kind, glm::smoothstep(0.5f, 1.4f, p.y - water));
        const float flicker = 0.92f + 0.16f * mesh::hash01(std::uint32_t(std::int32_t(std::floor(p.x * 0.5f))),
                                                          std::uint32_t(std::int32_t(std::floor(p.z * 0.5f))), 7u);
        return glm::vec4(glm::min(c * flicker, glm::vec3(1)), kind);
    };
}

// The land's, the road's and the farm tracks' material: vertex colours with the ground's
// detail texture.
MaterialRef groundMaterial() {
    auto mat = std::make_shared<Material>();
    mat->name = "ground";
    mat->detail = content::groundDetailTexture();
    return mat;
}

// A tree recoloured for a look: its greens times leaves / `leafFrom`, its browns times
// bark / the palette's bark; the stand-in for afar likewise.
Mesh tinted(Mesh m, glm::vec3 leafFrom, glm::vec3 leaves, glm::vec3 bark) {
    const glm::vec3 leafScale = leaves / leafFrom, barkScale = bark / glm::vec3(content::colors::bark);
    for (glm::vec4& c : m.colors) {
        const glm::vec3 k = c.g > c.r ? leafScale : barkScale;
        c = glm::vec4(glm::min(glm::vec3(c) * k, glm::vec3(1)), c.a);
    }
    if (m.farMesh) m.farMesh = std::make_shared<Mesh>(tinted(*m.farMesh, leafFrom, leaves, bark));
    return m;
}

} // namespace

LevelScenery* LevelScenery::active() {
    for (auto& o : Engine::current().objects())
        if (o->activeInHierarchy() && !o->destroyMarked())
            if (auto* s = o->getComponent<LevelScenery>(); s && s->built_) return s;
    return nullptr;
}

GameObject* LevelScenery::make(const std::string& name, GameObject* parent) {
    return gameObject().engine().createObject(name, parent ? parent : &gameObject());
}

void LevelScenery::onEnable() {
    if (!built_) build();
}

void LevelScenery::build() {
    built_ = true;
    std::string error;
    loaded_ = dataFile.empty() ? loadLevel(number, data_, error) : loadLevelFile(dataFile, data_, error);
    if (!loaded_) {
        Debug::logError(error);
        buildFallbackGround();
        return;
    }
    ground_ = groundOf(data_);
    road_ = std::shared_ptr<const RoadPath>(ground_, &ground_->road);
    pieces_ = takePieces(data_, *ground_);
    applyLook();
    buildGroundAndRoad();
    buildWater();
    buildYards();
    buildTrees();
    buildRoadside();
    buildObstacles();
    buildTraffic();
    buildCrossings();
    buildStartAndFinish();
    buildJeep();
    if (look_.rain) make("Rain")->addComponent<Rain>();
    buildAmbience();
    placeTrucks();
    pieces_ = {};
}

void LevelScenery::buildAmbience() {
    GameObject* place = make("Ambience");
    auto* ambience = place->addComponent<LevelAmbience>();
    ambience->sound = look_.sound;
    ambience->seed = std::uint32_t(number);
    ambience->bed = place->addComponent<AudioSource>();
    ambience->birds = make("Birds", place)->addComponent<AudioSource>();
}

void LevelScenery::buildFallbackGround() {
    // A bad level file still gives the truck somewhere to stand.
    auto* g = make("Ground");
    g->tag = "ground";
    addBox(g, {400, 2, 400}, {0, -1, 0});
    addRenderer(g, mesh::share(mesh::box({400, 0.1f, 400}, mesh::colors::grass)), vertexColored());
}

void LevelScenery::applyLook() {
    const LevelLook* named = data_.look.empty() ? nullptr : findLook(data_.look);
    look_ = named ? *named : lookForMood(data_.mood);
    RenderSettings& rs = RenderSettings::current();
    rs = RenderSettings{};
    // The sun's shadow map over the road the chase camera looks down (about 15 m behind to
    // 50 m ahead of it), not 120 m: the truck's and the roadside's shadows keep clean edges.
    rs.shadowDistance = 80.0f;
    rs.sunDirection = glm::normalize(look_.sunDirection);
    rs.sunColor = look_.sunColor;
    rs.ambientColor = look_.ambient;
    rs.skyTop = look_.skyTop;
    rs.skyHorizon = look_.skyHorizon;
    rs.fogColor = look_.fogColor;
    rs.fogStart = look_.fogStart;
    rs.fogEnd = look_.fogEnd;
    rs.shadowSoftness = look_.shadowSoftness;
    rs.cloudColor = look_.cloudColor;
    rs.cloudCover = look_.cloudCover;
    rs.ridgeColor = look_.ridgeColor;
    rs.ridgeHeight = look_.ridgeHeight;
    rs.forestColor = look_.forestColor;
    rs.forestHeight = look_.forestHeight;
}

void LevelScenery::buildGroundAndRoad() {
    auto* g = make("Ground");
    g->tag = "ground";
    auto* c = g->addComponent<Collider>();
    c->shape = ColliderShape::Heightfield;
    c->rows = ground_->field.rows;
    c->cols = ground_->field.cols;
    c->cellSize = ground_->field.cellSize;
    c->heights = ground_->field.heights;
    auto* land = g->addComponent<TerrainRenderer>();
    land->field = std::shared_ptr<const mesh::Heightfield>(ground_, &ground_->field);
    land->coloring = groundColoring(ground_, look_, data_.road.width * 0.5f, data_.terrain.seed);
    groundMaterial_ = groundMaterial();
    land->setMaterial(groundMaterial_);
    land->castShadows = false;

    auto* road = make("Road");
    // In the rain the asphalt shines where the sky catches it.
    MaterialRef asphalt = groundMaterial_;
    if (look_.rain) {
        asphalt = std::make_shared<Material>(*groundMaterial_);
        asphalt->name = "wet road";
        asphalt->shininess = 18;
    }
    auto& [near, between, afar, farthest] = pieces_.road;
    for (std::size_t i = 0; i < near.size(); ++i) {
        MeshRef piece = mesh::share(std::move(near[i]));
        piece->farMesh = mesh::share(std::move(between[i]));
        piece->farDistance = roadMidDistance;
        piece->farMesh->farMesh = mesh::share(std::move(afar[i]));
        piece->farMesh->farDistance = roadDetailDistance;
        piece->farMesh->farMesh->farMesh = mesh::share(std::move(farthest[i]));
        piece->farMesh->farMesh->farDistance = roadFarDistance;
        addRenderer(make("RoadSurface", road), piece, asphalt)->castShadows = false;
    }
}

bool LevelScenery::onBridge(float along) const {
    for (const Bridge& b : ground_->bridges)
        if (along > b.from - 4 && along < b.to + 4) return true;
    return false;
}

bool LevelScenery::byWater(float along, float side) const {
    // The land past the road's own ground falls away into a river's banks: keep a marker clear
    // of that drop as well as of the wet ground it stands on.
    const float out = side < 0 ? -1.0f : 1.0f;
    for (float ahead : {-3.0f, 0.0f, 3.0f})
        for (float extra : {0.0f, 1.5f, 3.0f, 4.5f}) {
            const glm::vec3 p = road_->beside(along + ahead, side + out * extra);
            if (ground_->wet(p.x, p.z, 1.5f)) return true;
        }
    return false;
}

void LevelScenery::buildWater() {
    if (ground_->water.empty()) return;
    auto* group = make("Water");
    auto material = std::make_shared<Material>();
    material->name = "water";
    material->water = true;
    material->color = waterColor(look_);
    for (const WaterBody& w : ground_->water) {
        auto* o = make(w.lake ? "Lake" : "River", group);
        MeshRenderer* r = addRenderer(o, mesh::share(w.lake ? lakeSurface(w) : riverSurface(w)), material);
        r->castShadows = false;
        r->receiveShadows = false;
    }
    buildBridges(group);
    buildShore(group);
}

void LevelScenery::buildBridges(GameObject* group) {
    // The footway covers the verge, and the piers stand past the road's own ground.
    const float inner = data_.road.width * 0.5f + 0.1f, outer = roadGroundHalfWidth(data_.road.width) + 1.1f;
    for (const Bridge& b : ground_->bridges) {
        std::vector<glm::vec3> centre, right;
        const int steps = std::max(2, int(std::ceil((b.to - b.from) / 2.0f)));
        for (int i = 0; i <= steps; ++i) {
            const RoadPoint p = road_->at(b.from + (b.to - b.from) * float(i) / float(steps));
            centre.push_back(p.position);
            right.push_back(p.right);
        }
        auto* o = make("Bridge", group);
        addRenderer(o, mesh::share(content::bridge(centre, right, inner, outer, b.surface - 2.5f)), vertexColored());
    }
}

// Reeds in the shallows and stones on the banks, along every shore away from the road.
void LevelScenery::buildShore(GameObject* group) {
    std::mt19937 rng(data_.terrain.seed * 131u + 7u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const MeshRef reeds[] = {mesh::share(content::reeds(1.6f, 1)), mesh::share(content::reeds(2.1f, 2)),
                             mesh::share(content::reeds(1.3f, 3))};
    const MeshRef stones[] = {mesh::share(content::rock(0.7f, 11)), mesh::share(content::rock(1.1f, 12))};
    const float clear = data_.road.width * 0.5f + 9;
    auto spot = [&](glm::vec2 edge, glm::vec2 out, float level) {
        const float pick = unit(rng), shift = unit(rng);
        if (pick > 0.55f) return;
        const bool stone = pick < 0.12f;
        const glm::vec2 q = edge + out * (stone ? 0.8f + shift * 1.5f : -0.4f - shift * 1.8f);
        if (ground_->distanceToRoad(q.x, q.y) < clear) return;
        auto* o = make(stone ? "ShoreRock" : "Reeds", group);
        const float y = stone ? ground_->heightAt(q.x, q.y) - 0.2f : std::max(level - 0.25f, ground_->heightAt(q.x, q.y));
        o->transform().localPosition = {q.x, y, q.y};
        o->transform().localRotation = glm::angleAxis(unit(rng) * 6.28f, glm::vec3(0, 1, 0));
        const MeshRef& m = stone ? stones[int(shift * 2) % 2] : reeds[int(shift * 3) % 3];
        addRenderer(o, m, vertexColored())->castShadows = false;
    };
    for (const WaterBody& w : ground_->water) {
        const std::size_t n = w.line.size();
        if (w.lake) {
            for (std::size_t i = 0; i < n; ++i) {
                const glm::vec2 a(w.line[i].x, w.line[i].z), b(w.line[(i + 1) % n].x, w.line[(i + 1) % n].z);
                const float len = glm::distance(a, b);
                const glm::vec2 t = (b - a) / std::max(len, 1e-3f);
                for (float s = 0; s < len; s += 5.0f) {
                    // Outward is whichever side is dry.
                    glm::vec2 out(t.y, -t.x);
                    const glm::vec2 e = a + t * s;
                    if (ground_->heightAt(e.x + out.x * 4, e.y + out.y * 4) < ground_->heightAt(e.x - out.x * 4, e.y - out.y * 4))
                        out = -out;
                    spot(e, out, w.line[i].y);
                }
            }
        } else {
            for (std::size_t i = 0; i + 1 < n; i += 2) {
                const glm::vec2 c(w.line[i].x, w.line[i].z), next(w.line[i + 1].x, w.line[i + 1].z);
                const glm::vec2 t = glm::normalize(next - c);
                for (float side : {-1.0f, 1.0f}) {
                    const glm::vec2 out = glm::vec2(t.y, -t.x) * side;
                    spot(c + out * w.halfWidth, out, w.line[i].y);
                }
            }
        }
    }
}

void LevelScenery::buildTrees() {
    crowns_->clear();
    std::mt19937 rng(data_.terrain.seed * 7919u + 13u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct Kind {
        MeshRef mesh;
        float height;
        bool pine;
    };
    const glm::vec3 pine(content::colors::pine), leaf(content::colors::leaves);
    // A second leaf colour for half the broadleaves: lighter, yellower.
    const glm::vec3 leaves2 = glm::min(look_.leaves * glm::vec3(1.12f, 1.1f, 0.8f), glm::vec3(1));
    const Kind kinds[] = {{mesh::share(tinted(content::pineTree(9, 1), pine, look_.needles, glm::vec3(content::colors::bark))), 9, true},
                          {mesh::share(tinted(content::pineTree(13, 2), pine, look_.needles, glm::vec3(content::colors::bark))), 13, true},
                          {mesh::share(tinted(content::pineTree(7, 3), pine, look_.needles, glm::vec3(content::colors::bark))), 7, true},
                          {mesh::share(tinted(content::broadleafTree(8, 4), leaf, look_.leaves, look_.bark)), 8, false},
                          {mesh::share(tinted(content::broadleafTree(10, 5), leaf, leaves2, look_.bark)), 10, false}};
    const MeshRef bush = mesh::share(tinted(content::broadleafTree(2.2f, 6), leaf, look_.leaves * 0.8f, look_.bark));
    const MeshRef stump = mesh::share(content::log(0.5f, 0.32f, 7));
    // Undergrowth is left out where it is a few pixels in the fog: stumps past 120 m (under
    // three pixels tall at 720p), bushes past 220 m.
    stump->drawDistance = 120;
    bush->drawDistance = 220;
    const int wanted = int(float(data_.trees) * look_.treeFactor);
    auto* forest = make("Trees");
    // The trunks in four static meshes, one for each quarter of the land: a few collision
    // objects however many trees stand, and their four shapes are made on workers side by side.
    std::array<Collider*, 4> trunks{};
    const std::size_t perQuarter = std::size_t(std::max(wanted, 0)) * 3 / 8; // a little over a fair share
    for (Collider*& quarter : trunks) {
        GameObject* o = make("TreeTrunks", forest);
        o->setActive(false);
        quarter = o->addComponent<Collider>();
        quarter->shape = ColliderShape::TriangleMesh;
        quarter->points.reserve(perQuarter * 12); // each trunk's 12 corners and 12 triangles
        quarter->triangles.reserve(perQuarter * 36);
    }
    const float half = data_.terrain.size * 0.47f;
    const float clear = data_.road.width * 0.5f + 7;
    const glm::vec3 start = road_->beside(startAlong, road_->laneOffset());
    const glm::vec2 startClearing{start.x, start.z};
    constexpr float startClearingRadius = 19.0f; // the orbit's radius (about 14 m) plus a crown
    int placed = 0;
    // A tree at (x, z) unless that is too near the road, the start, a farm track or a yard.
    auto plant = [&](float x, float z, float d) {
        // A clearing round the start, where the opening camera circles the truck.
        if (glm::distance(glm::vec2(x, z), startClearing) < startClearingRadius) return;
        bool onTrack = false;
        for (const CrossingSpec& cs : data_.crossings) {
            float side = 0;
            const RoadPoint p = road_->at(cs.along);
            const glm::vec3 q{x, 0, z};
            const float alongTrack = glm::dot(q - p.position, p.right);
            const float off = std::abs(glm::dot(q - p.position, p.tangent));
            (void)side;
            onTrack = onTrack || (std::abs(alongTrack) < cs.reach + 10 && off < 8);
        }
        if (onTrack || ground_->wet(x, z, 1.5f)) return;
        for (const glm::vec3& c : clearings_)
            if (glm::distance(glm::vec2(x, z), glm::vec2(c.x, c.z)) < c.y) return;
        auto* t = make("Tree", forest);
        t->transform().localPosition = {x, ground_->heightAt(x, z) - 0.1f, z};
        t->transform().localRotation = glm::angleAxis(unit(rng) * 6.28f, glm::vec3(0, 1, 0));
        const float scale = 0.8f + unit(rng) * 0.5f;
        t->transform().localScale = glm::vec3(scale);
        const bool pineHere = unit(rng) < look_.pineShare;
        const Kind& kind = kinds[pineHere ? int(unit(rng) * 3.0f) % 3 : 3 + int(unit(rng) * 2.0f) % 2];
        MeshRenderer* drawn = addRenderer(t, kind.mesh, vertexColored());
        // The crown as the camera should see it: a pine's lowest tier, a broadleaf's blobs.
        const float h = kind.height * scale, base = t->transform().localPosition.y;
        crowns_->push_back(SightBlocker{{x, z}, h * (kind.pine ? 0.24f : 0.34f), base + h * (kind.pine ? 0.2f : 0.34f),
                                        base + h, drawn});
        addTrunk(trunks[std::size_t((x < 0 ? 0 : 1) + (z < 0 ? 0 : 2))], t->transform().localPosition, 0.35f * scale, 4.0f);
        ++placed;
        // Undergrowth and the odd stump at the tree's foot, where the woods meet the road
        // (no colliders: a truck brushes through bushes).
        if (d < roadDistanceCap && unit(rng) < look_.bushesPerTree) {
            const float a = unit(rng) * 6.28f, r = 2.5f + unit(rng) * 3.0f;
            const float bx = x + std::cos(a) * r, bz = z + std::sin(a) * r;
            if (ground_->distanceToRoad(bx, bz) > clear - 2) {
                const bool isStump = unit(rng) < 0.25f;
                auto* u = make(isStump ? "Stump" : "Bush", forest);
                u->transform().localPosition = {bx, ground_->heightAt(bx, bz) + (isStump ? 0.15f : -0.3f), bz};
                u->transform().localRotation = isStump ? glm::angleAxis(1.5708f, glm::vec3(1, 0, 0))
                                                       : glm::angleAxis(a * 3.0f, glm::vec3(0, 1, 0));
                if (!isStump) u->transform().localScale = glm::vec3(0.7f + unit(rng) * 0.8f);
                addRenderer(u, isStump ? stump : bush, vertexColored())->castShadows = false;
            }
        }
    };
    for (int tries = 0; placed < wanted && tries < wanted * 20; ++tries) {
        const float x = (unit(rng) * 2 - 1) * half, z = (unit(rng) * 2 - 1) * half;
        const float d = ground_->distanceToRoad(x, z);
        if (d < clear) continue;
        // Woods gather in patches and thicken near the road, where a driver sees them.
        const float patch = 0.5f + 0.5f * std::sin(x * 0.013f + float(data_.terrain.seed)) * std::cos(z * 0.011f);
        const float nearRoad = d < roadDistanceCap ? 0.35f : 0.0f;
        if (unit(rng) > patch * 0.8f + nearRoad) continue;
        plant(x, z, d);
    }
    // Stands along the road: where the woods' pattern along the way says so, a band of trees
    // from the roadside clearing out to about 45 m, thick enough to read as forest from the cab.
    if (look_.standsPer100m > 0) {
        const float step = 100.0f / look_.standsPer100m;
        for (float s = 0; s < road_->length(); s += step) {
            if (groundNoise(s, 0, 90, data_.terrain.seed + 9u) < 0.42f) continue;
            const float side = unit(rng) < 0.5f ? -1.0f : 1.0f;
            const float off = clear + 0.5f + std::pow(unit(rng), 1.6f) * 34.0f;
            const RoadPoint at = road_->at(s);
            const glm::vec3 p = at.position + at.right * (side * off) + at.tangent * ((unit(rng) - 0.5f) * 6.0f);
            const float d = ground_->distanceToRoad(p.x, p.z);
            // Open banks where water runs beside the road, so the driver sees it.
            if (ground_->waterLevelAt(p.x, p.z) > LevelGround::noWater) continue;
            if (d >= clear && std::abs(p.x) < half && std::abs(p.z) < half) plant(p.x, p.z, d);
        }
    }
    for (Collider* quarter : trunks)
        if (!quarter->triangles.empty()) quarter->gameObject().setActive(true);
    std::vector<MeshRef> stones = {mesh::share(content::rock(1.2f, 1)), mesh::share(content::rock(2.0f, 2)),
                                   mesh::share(content::rock(3.2f, 3))};
    // Each stone's hull from its corners once each (the flat-shaded mesh repeats every corner
    // for each face it bounds): the same hull, made and tested against in a fraction of the time.
    std::vector<std::vector<glm::vec3>> hulls;
    for (const MeshRef& stone : stones) hulls.push_back(distinctPoints(stone->positions));
    for (int i = 0; i < int(float(data_.rocks) * look_.extraRocks); ++i) {
        const float x = (unit(rng) * 2 - 1) * half, z = (unit(rng) * 2 - 1) * half;
        if (ground_->distanceToRoad(x, z) < clear + 2 || ground_->wet(x, z, 1.0f)) continue;
        auto* r = make("Rock", forest);
        r->transform().localPosition = {x, ground_->heightAt(x, z) - 0.3f, z};
        r->transform().localRotation = glm::angleAxis(unit(rng) * 6.28f, glm::vec3(0, 1, 0));
        addRenderer(r, stones[std::size_t(i) % stones.size()], vertexColored());
        // Solid as it looks: a truck that leaves the road stops against it, not inside it.
        auto* hull = r->addComponent<Collider>();
        hull->shape = ColliderShape::ConvexHull;
        hull->points = hulls[std::size_t(i) % hulls.size()];
    }
}

void LevelScenery::buildYards() {
    clearings_.clear();
    auto* yards = make("Yards");
    auto put = [&](const std::string& name, const MeshRef& m, float along, float side, float turn) {
        auto* o = make(name, yards);
        const glm::vec3 p = road_->beside(along, side);
        o->transform().localPosition = {p.x, ground_->heightAt(p.x, p.z) - 0.05f, p.z};
        o->transform().localRotation = facing(road_->at(along).tangent) * glm::angleAxis(turn, glm::vec3(0, 1, 0));
        addRenderer(o, m, vertexColored());
        return o;
    };
    auto clearing = [&](float along, float side, float radius) {
        const glm::vec3 p = road_->beside(along, side);
        clearings_.push_back({p.x, radius, p.z}); // y holds the radius
    };
    const MeshRef bigPile = mesh::share(content::logPile(5, 7.0f, 0.3f, 1));
    const MeshRef pile = mesh::share(content::logPile(4, 6.0f, 0.28f, 2));
    const MeshRef smallPile = mesh::share(content::logPile(3, 5.0f, 0.26f, 3));
    // The logging yard the load came from, left of the start (the opening camera circles on
    // the right): stacked logs and the loader that lifted them, well off the road.
    const float s0 = startAlong;
    put("YardPile", bigPile, s0 - 6, -26, 0.1f);
    put("YardPile", pile, s0 + 4, -29, -0.05f);
    put("YardPile", bigPile, s0 + 15, -27, 0.15f);
    put("YardPile", smallPile, s0 + 24, -22, 1.4f);
    put("Loader", mesh::share(content::logLoader()), s0 + 8, -19.5f, -1.57f);
    clearing(s0 + 8, -26, 20);
    // The sawmill at the finish, right of the road past the finish line, with its log deck.
    const float f = finishAlong();
    put("Sawmill", mesh::share(content::sawmill()), f + 14, 24, 0);
    put("MillPile", bigPile, f + 2, 15, 0);
    put("MillPile", bigPile, f - 6, 16, 0.05f);
    put("MillPile", pile, f + 4, 20.5f, -0.1f);
    put("MillPile", pile, f - 4, 22, 0.1f);
    clearing(f + 8, 22, 24);
    // Felled logs and stacked piles at the edge of the woods along the way, clear of the
    // crossings, the wrecks, the start and the finish.
    std::mt19937 rng(data_.terrain.seed * 31u + 5u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const MeshRef felled[] = {mesh::share(content::felledLog(6, 1)), mesh::share(content::felledLog(9, 2))};
    const float spacing = 1000.0f / std::max(look_.logPilesPerKm, 0.1f);
    const float edge = data_.road.width * 0.5f + 9;
    for (float along = s0 + 60; along < f - 50; along += spacing * (0.7f + 0.6f * unit(rng))) {
        bool nearRule = false;
        for (const CrossingSpec& c : data_.crossings) nearRule = nearRule || std::abs(c.along - along) < 70;
        for (const ObstacleSpec& o : data_.obstacles) nearRule = nearRule || std::abs(o.along - along) < 25;
        if (nearRule) continue;
        const float side = (unit(rng) < 0.5f ? -1.0f : 1.0f) * (edge + unit(rng) * 4);
        const float pick = unit(rng);
        const MeshRef& m = pick < 0.4f ? felled[pick < 0.2f ? 0 : 1] : pick < 0.8f ? smallPile : pile;
        const glm::vec3 spot = road_->beside(along, side);
        if (ground_->wet(spot.x, spot.z, 1.5f)) continue;
        put(pick < 0.4f ? "FelledLog" : "LogPile", m, along, side, pick < 0.4f ? (unit(rng) - 0.5f) * 1.2f : 0.0f)
            ->getComponent<MeshRenderer>()->castShadows = false;
        clearing(along, side, 5);
    }
}

void LevelScenery::buildRoadside() {
    auto* side = make("Roadside");
    const MeshRef post = mesh::share(content::roadPost());
    const float edge = data_.road.width * 0.5f + 1.9f;
    for (float s = 10; s < road_->length() - 10; s += 0) {
        const float bend = std::abs(road_->curvatureAhead(s - 15, 30));
        for (float sign : {-1.0f, 1.0f}) {
            if (onBridge(s)) break; // the bridge's railing stands there
            if (byWater(s, sign * edge)) continue;
            auto* p = make("Post", side);
            p->transform().localPosition = road_->beside(s, sign * edge) - glm::vec3(0, 0.05f, 0);
            p->transform().localRotation = facing(road_->at(s).tangent);
            addRenderer(p, post, vertexColored());
        }
        s += bend > 1.0f / 120 ? 12 : 40;
    }
    // A curve sign ahead of every sharp bend, on the right where the driver looks.
    const MeshRef left = mesh::share(content::roadSign(content::SignKind::CurveLeft));
    const MeshRef right = mesh::share(content::roadSign(content::SignKind::CurveRight));
    float lastSign = -1000;
    for (float s = 60; s < road_->length() - 40; s += 10) {
        const float k = road_->curvatureAhead(s + 30, 40);
        if (std::abs(k) < 1.0f / 70 || s - lastSign < 120 || onBridge(s) || byWater(s, edge + 1.0f)) continue;
        auto* g = make("CurveSign", side);
        g->transform().localPosition = road_->beside(s, edge + 1.0f);
        g->transform().localRotation = facing(road_->at(s).tangent);
        addRenderer(g, k > 0 ? right : left, vertexColored());
        lastSign = s;
    }
}

void LevelScenery::buildObstacles() {
    auto* group = make("Obstacles");
    std::mt19937 rng(data_.terrain.seed + 101u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    // Wrecks of one kind and colour are the same car: one mesh, built once and drawn as one.
    std::map<std::pair<int, bool>, MeshRef> wrecks;
    for (const ObstacleSpec& o : data_.obstacles) {
        auto* w = make("Wreck", group);
        w->tag = "crashed";
        const glm::vec3 pos = road_->beside(o.along, o.side);
        w->transform().localPosition = {pos.x, ground_->heightAt(pos.x, pos.z), pos.z};
        w->transform().localRotation = facing(road_->at(o.along).tangent) *
                                       glm::angleAxis((unit(rng) - 0.5f) * 0.9f, glm::vec3(0, 1, 0));
        if (o.kind == 4) {
            const content::TruckParts parts = content::truck(2);
            addRenderer(w, mesh::share(takeBrokenDownTruck(pieces_)), vertexColored());
            addBox(w, parts.chassisSize + glm::vec3(0, 0.6f, 0), parts.chassisCenter);
        } else {
            const bool rusty = unit(rng) < 0.5f;
            MeshRef& wreck = wrecks[{o.kind, rusty}];
            if (!wreck) wreck = mesh::share(takeWreck(pieces_, o.kind, rusty));
            addRenderer(w, wreck, vertexColored());
            addBox(w, {1.9f, 1.5f, 4.6f}, {0, 0.75f, 0});
        }
        obstacles_.push_back(w);
    }
}

void LevelScenery::buildTraffic() {
    auto* group = make("Traffic");
    int index = 0;
    for (const TrafficSpec& t : data_.traffic) {
        for (int i = 0; i < t.count; ++i, ++index) {
            auto* car = make(t.tag + std::to_string(index), group);
            car->tag = t.tag;
            const int variant = index % content::carVariants;
            addRenderer(car, mesh::share(takeCar(pieces_, index)), vertexColored());
            auto* body = car->addComponent<RigidBody>();
            body->mass = 1400;
            body->setKinematic(true);
            body->interpolate = true;
            addBox(car, {1.9f, 1.6f, variant == 3 ? 5.2f : 4.6f}, {0, 0.85f, 0});
            auto* mover = car->addComponent<TrafficMover>();
            mover->road = road_;
            mover->from = t.from;
            mover->to = t.to;
            mover->lane = t.lane;
            mover->speed = t.speed;
            const float span = (t.to - t.from) / float(t.count);
            mover->along = t.lane < 0 ? t.to - span * float(i) : t.from + span * float(i);
            mover->place();
            traffic_.push_back(mover);
        }
    }
}

void LevelScenery::buildCrossings() {
    auto* group = make("Crossings");
    const ClipRef horn = Audio::clip("horn");
    const MeshRef warn = mesh::share(content::roadSign(content::SignKind::Warning));
    // Every crossing's tractor is the same: one mesh, drawn at all of them.
    const MeshRef tractor = mesh::share(takeTractor(pieces_));
    int index = 0;
    for (CrossingSpec cs : data_.crossings) {
        const RoadPoint p = road_->at(cs.along);
        // Where the road bends back towards the track, the track ends short of it.
        for (float side : {-1.0f, 1.0f})
            for (float x = 12; x <= cs.reach + 6; x += 2) {
                float off = 0;
                const glm::vec3 q = p.position + p.right * (side * x);
                const float a = road_->project(q, off);
                if (std::abs(a - cs.along) > 25 && std::abs(off) < data_.road.width * 0.5f + 10) {
                    cs.reach = std::max(20.0f, x - 12);
                    break;
                }
            }
        auto* track = make("FarmTrack", group);
        const glm::vec3 c = p.position;
        const float clear = data_.road.width * 0.5f + mesh::RoadStyle{}.vergeWidth;
        MeshRef trackMesh = mesh::share(farmTrack(*ground_, c, p.right, clear, cs.reach + 4));
        trackMesh->farMesh = mesh::share(farmTrack(*ground_, c, p.right, clear, cs.reach + 4, true));
        trackMesh->farDistance = farmTrackDetailDistance;
        addRenderer(track, trackMesh, groundMaterial_)->castShadows = false;

        auto* v = make("CrossTraffic" + std::to_string(index++), group);
        v->tag = "trafic";
        addRenderer(v, tractor, vertexColored());
        auto* body = v->addComponent<RigidBody>();
        body->mass = 2500;
        body->setKinematic(true);
        addBox(v, {2.0f, 2.0f, 4.9f}, {0, 1.0f, 0});
        auto* x = v->addComponent<CrossTraffic>();
        x->ground = ground_;
        x->center = c;
        x->across = p.right;
        x->reach = cs.reach;
        x->speed = cs.speed;
        x->pause = cs.pause;
        x->offset = -cs.reach;
        crossings_.push_back(x);

        for (float side : {-1.0f, 1.0f}) {
            auto* zone = make("HornZone", group);
            zone->transform().localPosition = c + p.right * (side * (data_.road.width * 0.5f + 9));
            zone->transform().localRotation = facing(p.right);
            addBox(zone, {6, 5, 8}, {0, 2, 0}, true);
            zone->addComponent<AudioSource>()->volume = 0.8f;
            zone->addComponent<overcorss>()->horn = horn;
            auto* sign = make("CrossingSign", group);
            const float along = cs.along - side * 55;
            sign->transform().localPosition = road_->beside(along, side * (data_.road.width * 0.5f + 2.9f));
            sign->transform().localRotation = facing(road_->at(along).tangent * side);
            addRenderer(sign, warn, vertexColored());
        }
    }
}

void LevelScenery::buildStartAndFinish() {
    const RoadPoint s = road_->at(startAlong);
    auto* zone = make("StartZone");
    zone->transform().localPosition = road_->beside(startAlong, road_->laneOffset());
    zone->transform().localRotation = facing(s.tangent);
    addBox(zone, {7, 5, 12}, {0, 2, 0}, true);
    auto* orbit = make("OrbitCamera");
    orbit->transform().localPosition = zone->transform().localPosition - s.tangent * 13.0f + s.right * 5.0f +
                                       glm::vec3(0, 5.5f, 0);
    orbit->transform().lookAt(zone->transform().localPosition + glm::vec3(0, 1.5f, 0));
    auto* cam = orbit->addComponent<Camera>();
    cam->depth = 5;
    orbit->addComponent<CemraRotation>()->target = zone;
    zone->addComponent<Startcemra>()->cemra = orbit;

    const float f = finishAlong();
    const RoadPoint e = road_->at(f);
    auto* finish = make("FinishZone");
    finish->tag = "levelcomplete";
    finish->transform().localPosition = e.position;
    finish->transform().localRotation = facing(e.tangent);
    addBox(finish, {data_.road.width + 6, 6, 6}, {0, 3, 0}, true);
    addRenderer(make("FinishArch", finish), mesh::share(content::finishArch(data_.road.width + 3.5f, 5.5f)), vertexColored());
}

void LevelScenery::buildJeep() {
    const JeepSpec& j = data_.jeep;
    const glm::vec3 from = road_->beside(j.along, j.side), to = road_->beside(j.toAlong, j.toSide);
    // The jeep's own piece of ground: the land around its way, off the road and clear of trees.
    const glm::vec2 lo = glm::min(glm::vec2(from.x, from.z), glm::vec2(to.x, to.z)) - 40.0f;
    const glm::vec2 hi = glm::max(glm::vec2(from.x, from.z), glm::vec2(to.x, to.z)) + 40.0f;
    GameObject* patch = make("JeepGround");
    patch->setActive(false);
    auto* surface = patch->addComponent<NavMeshSurface>();
    surface->settings.cellSize = 0.8f;
    surface->settings.agentRadius = 1.4f;
    surface->settings.agentMaxSlope = 30;
    surface->buildInBackground = true; // the jeep plans its way a quarter second in
    // The trees near its way, in buckets of the ground's cells, so each cell looks only at
    // the trees in the cells around it.
    const mesh::Heightfield& f = ground_->field;
    const glm::vec2 ext = f.extent();
    constexpr float treeClear = 3.0f;
    const int reach = int(std::ceil(treeClear / f.cellSize));
    auto bucketOf = [&](float x, float z) {
        return glm::ivec2(int(std::floor((x + ext.x * 0.5f) / f.cellSize)), int(std::floor((z + ext.y * 0.5f) / f.cellSize)));
    };
    std::unordered_map<std::int64_t, std::vector<glm::vec2>> trees;
    auto bucketKey = [](glm::ivec2 b) { return std::int64_t(b.x) * 1000003 + b.y; };
    if (GameObject* forest = gameObject().findChild("Trees"))
        for (GameObject* t : forest->children())
            if (t->name == "Tree") {
                const glm::vec3 p = t->transform().localPosition;
                if (p.x < lo.x - treeClear || p.z < lo.y - treeClear || p.x > hi.x + treeClear || p.z > hi.y + treeClear) continue;
                trees[bucketKey(bucketOf(p.x, p.z))].push_back({p.x, p.z});
            }
    auto nearTree = [&](glm::vec2 mid) {
        const glm::ivec2 b = bucketOf(mid.x, mid.y);
        for (int dz = -reach; dz <= reach; ++dz)
            for (int dx = -reach; dx <= reach; ++dx)
                if (auto it = trees.find(bucketKey(b + glm::ivec2(dx, dz))); it != trees.end())
                    for (const glm::vec2& t : it->second)
                        if (glm::distance(t, mid) < treeClear) return true;
        return false;
    };
    const float roadClear = data_.road.width * 0.5f + 4;
    for (int r = 0; r + 1 < f.rows; ++r)
        for (int c = 0; c + 1 < f.cols; ++c) {
            const glm::vec3 v = f.vertex(c, r);
            const glm::vec2 mid(v.x + f.cellSize * 0.5f, v.z + f.cellSize * 0.5f);
            if (mid.x < lo.x || mid.y < lo.y || mid.x > hi.x || mid.y > hi.y) continue;
            if (ground_->distanceToRoad(mid.x, mid.y) < roadClear || ground_->wet(mid.x, mid.y, 0.3f)) continue;
            if (nearTree(mid)) continue;
            const auto base = std::uint32_t(surface->vertices.size());
            for (auto [dc, dr] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) surface->vertices.push_back(f.vertex(c + dc, r + dr));
            surface->indices.insert(surface->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
        }
    patch->setActive(true);

    auto* jeep = make("Jeep");
    jeep->transform().localPosition = {from.x, ground_->heightAt(from.x, from.z), from.z};
    jeep->transform().localRotation = facing(to - from);
    addRenderer(jeep, mesh::share(content::car(3, {0.36f, 0.42f, 0.25f, 1})), vertexColored());
    auto* agent = jeep->addComponent<NavMeshAgent>();
    agent->speed = 6;
    agent->acceleration = 2;
    agent->angularSpeed = 60;
    auto* dest = make("JeepDestination");
    dest->transform().localPosition = {to.x, ground_->heightAt(to.x, to.z), to.z};
    auto* driver = jeep->addComponent<Jeep>();
    driver->agent = agent;
    driver->dest = dest;
}

void LevelScenery::placeTrucks() {
    const RoadPoint s = road_->at(startAlong);
    glm::vec3 pos = road_->beside(startAlong, road_->laneOffset());
    pos.y = ground_->heightAt(pos.x, pos.z) + 0.35f;
    for (int i = 0; i < truckCount; ++i)
        if (GameObject* t = gameObject().engine().findAny(truckName(i))) placeTruck(t, pos, facing(s.tangent));
    if (GameObject* cam = gameObject().engine().findAny("ChaseCamera"))
        if (auto* chase = cam->getComponent<ChaseCamera>()) {
            chase->ground = ground_;
            chase->blockers = crowns_;
        }
}

} // namespace game
