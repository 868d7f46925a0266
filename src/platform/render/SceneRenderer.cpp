#include "platform/render/SceneRenderer.hpp"

#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Log.hpp"
#include "platform/render/MeshUpload.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Light is worked out per vertex and taken flat from each face's last vertex: the meshes
// are flat-shaded, so a face's light is the same all over it, and faces can share their other
// corners. Fog follows the distance smoothly. The ground (GROUND) is uploaded in world space
// and matte: no instance matrix, no normal fix-up, no highlight. The fragment stage is one
// shadow lookup (cheap on software rasterisers), four where the light is diffuse, and on the
// ground near the camera one lookup of its detail texture.
const char* litVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec4 uColor;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform vec2 uFog;
uniform float uUnlit;
uniform float uShininess;
uniform float uShadowOffset; // metres along the normal where the shadow map is looked up
uniform float uKindAlpha;    // 1: the vertex alpha names a ground kind (a detail material)
uniform vec2 uDetailFade;    // metres from the camera where the ground's detail fades out
uniform float uDetailScale;  // the detail texture's repeats per metre
flat out vec4 vBase;  // the light no shadow takes away; alpha
out float vFog;
#ifdef ALL_INPUTS
uniform vec2 uShadowSoft;    // the soft lookups' spread; the share of the sun a shadow takes
flat out vec3 vSun;   // the sun's light that a shadow takes away
out vec3 vShadow;     // in the shadow map, at the surface
flat out vec3 vShadowLift;    // added to vShadow: the face's lift off itself
out vec3 vGround;     // where on the detail texture (world x and z); how much it shows (1 near, 0 past the fade)
flat out vec4 vKind;  // what each of the detail texture's channels adds, by the vertex alpha
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
void main() {
#ifdef GROUND
    vec4 world = vec4(aPos, 1.0);
    vec3 n = aNormal;
#else
    mat4 m = mat4(aM0, aM1, aM2, aM3);
    vec4 world = m * vec4(aPos, 1.0);
    mat3 m3 = mat3(m);
    mat3 cofactor = mat3(cross(m3[1], m3[2]), cross(m3[2], m3[0]), cross(m3[0], m3[1]));
    vec3 n = normalize(cofactor * aNormal);
#endif
    vec4 albedo = aColor * uColor;
    float ndl = max(dot(n, uSunDir), 0.0);
    vec3 toEye = uCameraPos - world.xyz;
    float dist = length(toEye);
    float specular = 0.0;
#ifndef GROUND
    if (uShininess > 0.0 && ndl > 0.0) {
        vec3 h = normalize(uSunDir + toEye / max(dist, 1e-4));
        specular = pow(max(dot(n, h), 0.0), uShininess) * 0.35;
    }
#endif
    vec3 sun = (albedo.rgb * ndl + vec3(specular)) * uSunColor * (1.0 - uUnlit);
    vBase = vec4(albedo.rgb * mix(uAmbient, vec3(1.0), uUnlit), mix(albedo.a, uColor.a, uKindAlpha));
    vFog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
#ifdef TEXTURED
    vUv = aUv;
#endif
#ifdef ALL_INPUTS
    vGround = vec3(world.xz * uDetailScale, 1.0 - smoothstep(uDetailFade.x, uDetailFade.y, dist));
    // 2.6: twice the channel's value, its contrast raised by a third.
    vKind = 2.6 * clamp(1.0 - abs(aColor.a * 5.0 - vec4(1.0, 2.0, 3.0, 4.0)), 0.0, 1.0);
    // Looked up off the surface by one shadow texel, and up to three and a half where the
    // sun grazes it: a face never shadows itself in stripes (acne), whatever its slope.
    float grazing = sqrt(max(1.0 - ndl * ndl, 0.0));
    vShadow = (uShadowMatrix * world).xyz;
    vShadowLift = mat3(uShadowMatrix) * (n * uShadowOffset * (1.0 + 2.5 * grazing));
    // A face the sun only grazes gets a tenth of its light or less: whether it is shadowed
    // then barely shows, but the map cannot tell at that slope and would draw saw teeth.
    // So a shadow takes less of the sun there, and none at all where the sun is behind it.
    vSun = sun * (smoothstep(0.04, 0.2, ndl) * uShadowSoft.y);
#endif
#ifdef SHADOWED
    vBase.rgb += sun - vSun;
#else
    vBase.rgb += sun;
#endif
    gl_Position = uViewProj * world;
}
)";

// The shadow map keeps a one-texel border that nothing is drawn into, so lookups outside
// the sun's square clamp to "lit" without a test. What lies wholly outside that square is
// drawn without the lookup (SHADOWED not defined): most of the ground in view.
// Where the light is diffuse (SOFT) the map is looked up four times around the point, which
// blurs the shadow's edge; and a shadow may take away only part of the sun. (A software GL
// runs both sides of a branch, so the soft lookups are a program of their own.)
// The ground's detail is one lookup of its texture, from one mipmap level (a software GL
// pays for every texel read on a large share of the screen); each channel averages one half,
// so twice it keeps the colour.
const char* litFragment = R"(
uniform vec3 uFogColor;
#ifdef TEXTURED
uniform sampler2D uTexture;
in vec2 vUv;
#endif
#ifdef DETAIL
uniform sampler2D uDetail;
#endif
flat in vec4 vBase;
in float vFog;
#ifdef ALL_INPUTS
flat in vec3 vSun;
in vec3 vShadow;
flat in vec3 vShadowLift;
in vec3 vGround;
flat in vec4 vKind;
#endif
#ifdef SHADOWED
uniform sampler2DShadow uShadowMap;
uniform vec2 uShadowSoft; // spread of the SOFT lookups in map units; share of the sun a shadow takes
#endif
out vec4 fragColor;
void main() {
#ifdef SHADOWED
    vec3 at = vShadow + vShadowLift;
    at.z = min(at.z, 1.0);
#ifdef SOFT
    vec2 o = vec2(uShadowSoft.x, uShadowSoft.x * 0.35);
    float lit = 0.25 * (texture(uShadowMap, at + vec3(o.x, o.y, 0.0)) + texture(uShadowMap, at + vec3(-o.y, o.x, 0.0)) +
                        texture(uShadowMap, at - vec3(o.x, o.y, 0.0)) + texture(uShadowMap, at + vec3(o.y, -o.x, 0.0)));
#else
    float lit = texture(uShadowMap, at);
#endif
    vec3 c = vBase.rgb + vSun * lit;
#else
    vec3 c = vBase.rgb;
#endif
#ifdef DETAIL
    // The texture's mipmaps are not blended (that is a second read); instead the level is
    // picked with a dither offset, so where one level gives way to the next the grain
    // changes over a dithered band rather than along a hard line. The offset is the same
    // over each 2x2 block of pixels: a software GL takes one level per block anyway.
    vec2 uv = vGround.xy;
    vec2 texels = uv * vec2(textureSize(uDetail, 0));
    vec2 across = dFdx(texels), down = dFdy(texels);
    float dither = fract(52.98 * fract(dot(floor(gl_FragCoord.xy * 0.5), vec2(0.06711, 0.00584)))) - 0.5;
    float level = 0.5 * log2(max(max(dot(across, across), dot(down, down)), 1e-8)) + dither;
    vec4 grain = textureLod(uDetail, uv, level);
    c *= max(1.0 + dot(grain - 0.5, vKind) * vGround.z, 0.0);
#endif
#ifdef TEXTURED
    vec4 t = texture(uTexture, vUv);
    fragColor = vec4(mix(c * t.rgb, uFogColor, vFog), vBase.a * t.a);
#else
    fragColor = vec4(mix(c, uFogColor, vFog), vBase.a);
#endif
#ifdef ALL_INPUTS
    // What this program does not use of the inputs, and all of gl_FragCoord, in a factor of
    // one (shadow map and world coordinates are finite; the sun, the kinds, the fade and the
    // depth at least naught; w positive).
    float one = 1.0;
#ifndef SHADOWED
    one *= step(-1e9, min(min(min(vShadow.x, vShadow.y), vShadow.z), min(min(vShadowLift.x, vShadowLift.y), vShadowLift.z)));
    one *= step(-1.0, min(min(vSun.x, vSun.y), vSun.z));
#endif
#ifndef DETAIL
    one *= step(-1e9, min(min(vGround.x, vGround.y), vGround.z));
    one *= step(-1.0, min(min(vKind.x, vKind.y), min(vKind.z, vKind.w)));
#endif
    fragColor.rgb *= one * step(-1.0, gl_FragCoord.z + gl_FragCoord.w) * step(-1e9, min(gl_FragCoord.x, gl_FragCoord.y));
#endif
}
)";

constexpr float detailTileMetres = 4.0f; // the ground detail texture's side on the ground
// Either side of the camera's heading that the ground's horizon covers: past the widest view
// (60 degrees high at 16:9 is 46 either side, more at the top and bottom of a tilted view).
constexpr float horizonHalfAngle = 1.22f;

const char* shadowVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0));
}
)";

const char* shadowFragment = R"(
void main() {}
)";

// Planes (a, b, c, d) with the inside where a*x + b*y + c*z + d >= 0.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& m) {
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    std::array<glm::vec4, 6> p = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (auto& q : p) q /= glm::length(glm::vec3(q));
    return p;
}

bool boxVisible(const std::array<glm::vec4, 6>& planes, glm::vec3 center, glm::vec3 extent) {
    for (const glm::vec4& p : planes) {
        const glm::vec3 n(p);
        if (glm::dot(n, center) + p.w + glm::dot(extent, glm::abs(n)) < 0.0f) return false;
    }
    return true;
}

// Whether a box's shadow may fall anywhere in view: the box swept along the sunlight without
// end stays wholly outside a plane it lies outside of when the light does not lead back in.
bool shadowMayShow(const std::array<glm::vec4, 6>& view, glm::vec3 light, glm::vec3 center, glm::vec3 extent) {
    for (const glm::vec4& p : view) {
        const glm::vec3 n(p);
        if (glm::dot(n, light) <= 0.0f && glm::dot(n, center) + p.w + glm::dot(extent, glm::abs(n)) < 0.0f) return false;
    }
    return true;
}

void setVec3(GLint loc, glm::vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }

} // namespace

bool SceneRenderer::initLit(LitProgram& p, int surface, int shadow, bool ground, std::string& error) {
    const char* surfaces[] = {"", "#define TEXTURED 1\n", "#define DETAIL 1\n"};
    const char* shadows[] = {"", "#define SHADOWED 1\n", "#define SHADOWED 1\n#define SOFT 1\n"};
    p.tried = true;
    // A software GL (Mesa's llvmpipe) compiles a triangle setup for each set of inputs a
    // fragment stage reads, a few milliseconds each on the first frame that draws with it:
    // every program that looks up the shadow map or the ground's detail reads all the inputs
    // either would (ALL_INPUTS), so they share one. The plain program, which draws most of
    // the ground, reads only its own.
    const bool all = shadow > 0 || surface == 2;
    const std::string defines = std::string(surfaces[surface]) + shadows[shadow] + (ground ? "#define GROUND 1\n" : "") +
                                (all ? "#define ALL_INPUTS 1\n" : "");
    p.program = gl::buildProgram(defines, litVertex, litFragment, error);
    if (!p.program) return false;
    const GLuint id = p.program.get();
    auto u = [&](const char* name) { return glGetUniformLocation(id, name); };
    p.viewProj = u("uViewProj");
    p.shadowMatrix = u("uShadowMatrix");
    p.color = u("uColor");
    p.sunDir = u("uSunDir");
    p.sunColor = u("uSunColor");
    p.ambient = u("uAmbient");
    p.cameraPos = u("uCameraPos");
    p.fog = u("uFog");
    p.fogColor = u("uFogColor");
    p.unlit = u("uUnlit");
    p.shininess = u("uShininess");
    p.shadowMap = u("uShadowMap");
    p.texture = u("uTexture");
    p.shadowOffset = u("uShadowOffset");
    p.shadowSoft = u("uShadowSoft");
    p.kindAlpha = u("uKindAlpha");
    p.detailFade = u("uDetailFade");
    p.detailScale = u("uDetailScale");
    glUseProgram(id);
    if (p.shadowMap >= 0) glUniform1i(p.shadowMap, 1);
    if (p.texture >= 0) glUniform1i(p.texture, 0);
    if (GLint detail = u("uDetail"); detail >= 0) glUniform1i(detail, 2);
    return true;
}

bool SceneRenderer::init(std::string& error) {
    // The plain lit program is the one every other falls back to; the rest are built when a
    // scene first draws with them (a software GL keeps about a megabyte for each program).
    if (!initLit(lit_[0][0][0], 0, 0, false, error)) return false;
    shadowProgram_ = gl::buildProgram("", shadowVertex, shadowFragment, error);
    if (!shadowProgram_ || !sky_.init(error)) return false;
    shadowViewProj_ = glGetUniformLocation(shadowProgram_.get(), "uLightViewProj");
    instanceBuffer_ = gl::makeBuffer();
    if (!initShadowMap()) {
        error = "the shadow map framebuffer is incomplete";
        return false;
    }
    return true;
}

bool SceneRenderer::initShadowMap() {
    shadowMap_ = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    // 16-bit depth: 1.2 cm steps over the sun's depth range, finer than the lift off each
    // surface, and half the memory a software GL reads for every lookup.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    // Linear filtering with comparison gives 2x2 percentage-closer filtering per lookup.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowFbo_ = gl::makeFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_.get(), 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    builtShadowSize_ = shadowMapSize;
    return ok;
}

SceneRenderer::GpuMesh* SceneRenderer::upload(const MeshRef& mesh) {
    auto [it, fresh] = meshes_.try_emplace(mesh.get());
    GpuMesh& g = it->second;
    // Same address, different mesh: the old one died and a new one took its place.
    if (!fresh && g.source.expired()) g.version = 0;
    if (g.vertices && g.version == mesh->version) return &g;
    g.source = mesh;
    g.version = mesh->version;
    const auto ahead = prepared_.find(mesh.get());
    const MeshUpload u = ahead != prepared_.end() ? std::move(ahead->second) : prepareUpload(*mesh);
    if (ahead != prepared_.end()) prepared_.erase(ahead);
    g.center = u.center;
    g.extent = u.extent;
    g.radius = glm::length(g.extent);
    if (!g.vertices) {
        g.vertices = gl::makeBuffer();
        g.indices = gl::makeBuffer();
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(u.vertices.size()), u.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices.get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(u.indices.size() * 2), u.indices.data(), GL_STATIC_DRAW);
    g.pieces.clear();
    const auto size = GLsizei(u.vertexSize());
    for (const MeshUpload::Piece& p : u.pieces) {
        GpuMesh::Piece& piece = g.pieces.emplace_back();
        piece.vao = gl::makeVertexArray();
        glBindVertexArray(piece.vao.get());
        glBindBuffer(GL_ARRAY_BUFFER, g.vertices.get());
        const std::size_t base = std::size_t(p.firstVertex) * std::size_t(size);
        gl::pointVertexAttributes(size, base + offsetof(GpuVertex, position), base + offsetof(GpuVertex, normal),
                                  base + offsetof(GpuVertex, color),
                                  u.textured ? long(base + offsetof(TexturedGpuVertex, uv)) : -1);
        piece.draw = {piece.vao.get(), g.indices.get(), GL_UNSIGNED_SHORT, std::size_t(p.firstIndex) * 2,
                      GLsizei(p.indexCount), g.radius};
        piece.center = p.center;
        piece.extent = p.extent;
    }
    glBindVertexArray(0);
    if (!mesh->keepData) mesh->releaseData();
    return &g;
}

// One per renderer: each is uploaded where its renderer stands, in its colours.
GpuTerrain& SceneRenderer::terrainFor(const TerrainRenderer& r) {
    auto it = terrains_.find(&r);
    // Another field: the renderer was given a new one, or died and a new one took its place.
    if (it != terrains_.end() && !it->second.sameField(r.field)) it = terrains_.erase(it);
    if (it == terrains_.end() || it->first != &r) it = terrains_.try_emplace(&r, r).first;
    return it->second;
}

void SceneRenderer::releaseUnused() {
    for (auto it = meshes_.begin(); it != meshes_.end();)
        it = it->second.source.expired() ? meshes_.erase(it) : std::next(it);
    const std::vector<MeshRenderer*>& renderers = MeshRenderer::all();
    auto gone = [&](const TerrainRenderer* t) {
        return std::none_of(renderers.begin(), renderers.end(), [t](MeshRenderer* r) { return r->terrain() == t; });
    };
    for (auto it = terrains_.begin(); it != terrains_.end();)
        it = it->second.expired() || gone(it->first) ? terrains_.erase(it) : std::next(it);
}

namespace {
// Wholly in the fog is as good as out of view.
bool beforeFog(glm::vec3 eye, glm::vec3 center, glm::vec3 extent, float fogEnd) {
    return glm::length(glm::max(glm::abs(eye - center) - extent, glm::vec3(0.0f))) < fogEnd;
}
} // namespace

bool SceneRenderer::addTerrain(const TerrainRenderer& r, const glm::mat4& world, const Planes& view,
                               const Planes& light, bool shadows, glm::vec3 eye, float fogEnd, const Item& base) {
    if (!r.field || r.field->cols < 2 || r.field->rows < 2) return false;
    GpuTerrain& t = terrainFor(r);
    t.chooseDetail(r, world, eye);
    const float detailReach = base.material && base.material->detail ? RenderSettings::current().detailFadeEnd : 0.0f;
    bool any = false;
    // A part is drawn with the shadow lookup only where it reaches into the shadow map's
    // square (kind 1), and with the ground detail only within its reach (kind 2).
    t.parts(
        world,
        [&](glm::vec3 c, glm::vec3 e) {
            if (!beforeFog(eye, c, e, fogEnd) || !boxVisible(view, c, e) || horizon_.hides(c, e)) return -1;
            return (shadows && base.receiveShadows && boxVisible(light, c, e) ? 1 : 0) |
                   (beforeFog(eye, c, e, detailReach) ? 2 : 0);
        },
        [&](const DrawRange& d, int kind) {
            Item item = base;
            item.draw = &d;
            item.receiveShadows = kind & 1;
            item.detail = kind & 2;
            item.ground = true;
            viewItems_.push_back(item);
            any = true;
        });
    if (shadows && r.castShadows)
        t.squares(world, [&](glm::vec3 c, glm::vec3 e) { return boxVisible(light, c, e); }, [&](const DrawRange& d) {
            Item item = base;
            item.draw = &d;
            shadowItems_.push_back(item);
            any = true;
        });
    return any;
}

SceneRenderer::GpuMesh* SceneRenderer::uploaded(const MeshRef& mesh) {
    const auto it = meshes_.find(mesh.get());
    // A live mesh at the address of an entry whose mesh is alive is that mesh.
    if (it == meshes_.end() || !it->second.vertices || it->second.source.expired() ||
        it->second.version != mesh->version)
        return nullptr;
    return &it->second;
}

// The meshes that come into the scene at once (a hundred in a level's first frame) are put in
// upload form on workers before the frame's draws are gathered; the GL calls stay here.
void SceneRenderer::prepareNewMeshes(std::vector<const Mesh*>& fresh) {
    constexpr std::size_t fewMeshes = 8; // fewer are made as they come
    if (fresh.size() < fewMeshes) return;
    std::sort(fresh.begin(), fresh.end());
    fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
    if (fresh.size() < fewMeshes) return;
    std::vector<MeshUpload> forms = prepareUploads(fresh);
    for (std::size_t i = 0; i < fresh.size(); ++i) prepared_[fresh[i]] = std::move(forms[i]);
}

void SceneRenderer::collect(const Planes& view, const Planes& light, bool shadows, glm::vec3 eye, glm::vec3 forward,
                            float fogEnd) {
    matrices_.clear();
    viewItems_.clear();
    shadowItems_.clear();
    // The renderers to draw, each with its mesh's GPU copy where that is up to date; the
    // meshes without one are uploaded below, those new this frame made ready on workers first.
    Engine* engine = &Engine::current();
    drawn_.clear();
    std::vector<const Mesh*> fresh;
    std::vector<MeshRef> standIns;
    for (const std::weak_ptr<Mesh>& w : standInsDue_)
        if (MeshRef m = w.lock(); m && !uploaded(m)) {
            fresh.push_back(m.get());
            standIns.push_back(std::move(m));
        }
    standInsDue_.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (&r->gameObject().engine() != engine) continue;
        if (!r->isActiveAndEnabled() || r->gameObject().destroyMarked()) continue;
        GpuMesh* g = nullptr;
        if (!r->terrain()) {
            if (!r->mesh) continue;
            if (!(g = uploaded(r->mesh))) fresh.push_back(r->mesh.get());
        }
        drawn_.push_back({r, g});
    }
    prepareNewMeshes(fresh);
    for (const MeshRef& m : standIns) upload(m);
    // What lies behind the hills of the first ground is not drawn.
    horizon_.clear();
    for (auto [r, g] : drawn_)
        if (const TerrainRenderer* t = r->terrain(); t && t->field && t->field->cols > 1 && t->field->rows > 1) {
            horizon_.build(*t->field, r->transform().worldMatrix(), eye, forward, horizonHalfAngle);
            break;
        }
    const glm::vec3 sunDir = glm::normalize(RenderSettings::current().sunDirection);
    // Renderers of one parent (a forest's trees, a truck's parts) mostly follow each other
    // here: the parent's world matrix is worked out once for a run of them.
    const GameObject* lastParent = nullptr;
    glm::mat4 parentWorld(1.0f);
    auto worldOf = [&](const MeshRenderer& r) {
        const GameObject* parent = r.gameObject().parent();
        if (!parent) return r.transform().localMatrix();
        if (parent != lastParent) {
            lastParent = parent;
            parentWorld = parent->transform().worldMatrix();
        }
        return parentWorld * r.transform().localMatrix();
    };
    for (auto [r, uploadedMesh] : drawn_) {
        const Material* mat = r->material() ? r->material().get() : nullptr;
        const Item base{nullptr, mat, std::uint32_t(matrices_.size()), r->castShadows, r->receiveShadows};
        if (const TerrainRenderer* t = r->terrain()) {
            const glm::mat4 world = worldOf(*r);
            // The ground's squares are uploaded in world space.
            if (addTerrain(*t, world, view, light, shadows, eye, fogEnd, base)) matrices_.push_back(glm::mat4(1.0f));
            continue;
        }
        GpuMesh* g = uploadedMesh;
        if (!g) {
            g = upload(r->mesh);
            for (const Mesh* m = r->mesh.get(); m->farMesh; m = m->farMesh.get()) standInsDue_.push_back(m->farMesh);
        }
        if (g->pieces.empty()) continue;
        const glm::mat4 world = worldOf(*r);
        const glm::vec3 center(world * glm::vec4(g->center, 1.0f));
        const glm::mat3 m3(world);
        const glm::vec3 extent = glm::abs(m3[0]) * g->extent.x + glm::abs(m3[1]) * g->extent.y +
                                 glm::abs(m3[2]) * g->extent.z;
        const float away = glm::length(glm::max(glm::abs(eye - center) - extent, glm::vec3(0.0f)));
        const float reach = r->mesh->drawDistance > 0 ? std::min(fogEnd, r->mesh->drawDistance) : fogEnd;
        const bool seen = away < reach && boxVisible(view, center, extent) && !horizon_.hides(center, extent);
        const bool casts = shadows && r->castShadows && boxVisible(light, center, extent) &&
                           shadowMayShow(view, sunDir, center, extent);
        if (!seen && !casts) continue;
        // The stand-in for its distance is what is seen and what casts the shadow.
        GpuMesh* shown = g;
        const Mesh* shownMesh = r->mesh.get();
        for (const Mesh* m = r->mesh.get(); m->farMesh && m->farDistance > 0 && away > m->farDistance;) {
            GpuMesh* far = upload(m->farMesh);
            if (!far->pieces.empty()) {
                shown = far;
                shownMesh = m->farMesh.get();
            }
            m = m->farMesh.get();
        }
        GpuMesh* caster = shown;
        if (casts && shownMesh->shadowMesh)
            if (GpuMesh* s = upload(shownMesh->shadowMesh); !s->pieces.empty()) caster = s;
        bool any = false;
        const float detailReach = mat && mat->detail ? RenderSettings::current().detailFadeEnd : 0.0f;
        if (seen) addItems(shown, world, view, shadows ? &light : nullptr, eye, fogEnd, detailReach, base, viewItems_, any);
        if (casts) addItems(caster, world, light, nullptr, eye, 1e30f, 0.0f, base, shadowItems_, any);
        if (any) matrices_.push_back(world);
    }
    prepared_.clear();
}

void SceneRenderer::addItems(GpuMesh* mesh, const glm::mat4& world, const Planes& planes, const Planes* sun,
                             glm::vec3 eye, float fogEnd, float detailReach, const Item& base, std::vector<Item>& out,
                             bool& any) {
    Item item = base;
    const glm::mat3 m3(world);
    for (const GpuMesh::Piece& p : mesh->pieces) {
        const glm::vec3 c(world * glm::vec4(p.center, 1.0f));
        const glm::vec3 e = glm::abs(m3[0]) * p.extent.x + glm::abs(m3[1]) * p.extent.y + glm::abs(m3[2]) * p.extent.z;
        // One piece was tested with its mesh; a cut mesh's pieces are tested one by one.
        if (mesh->pieces.size() > 1 && (!beforeFog(eye, c, e, fogEnd) || !boxVisible(planes, c, e))) continue;
        item.draw = &p.draw;
        item.receiveShadows = base.receiveShadows && sun && boxVisible(*sun, c, e);
        item.detail = beforeFog(eye, c, e, detailReach);
        out.push_back(item);
        any = true;
    }
}

void SceneRenderer::buildGroups(std::vector<Item>& items, std::vector<Group>& out, bool forShadow) {
    static const Material fallback;
    for (auto& i : items)
        if (!i.material) i.material = &fallback;
    // Opaque, then water, then see-through; what does not read the shadow map before what does
    // (see mainPass); by program (untextured before textured), small meshes before big ones
    // (near props hide the terrain behind them, which saves shading), then by mesh and by
    // what the material looks like (renderers each get their own default material, so equal
    // looks must count as one), so that equal pairs sit together and become one instanced draw.
    auto key = [forShadow](const Item& i) {
        const Material& m = *i.material;
        if (forShadow)
            return std::make_tuple(0, false, TextureId(0), false, false, i.draw->radius, i.draw, 0.f, 0.f, 0.f, 0.f,
                                   false, 0.f, TextureId(0));
        return std::make_tuple(m.water ? 1 : m.color.a < 0.999f ? 2 : 0, i.receiveShadows, m.texture, i.ground,
                               i.detail, i.draw->radius, i.draw, m.color.r, m.color.g, m.color.b, m.color.a, m.unlit,
                               m.shininess, m.detail);
    };
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) { return key(a) < key(b); });
    out.clear();
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i + 1;
        while (j < items.size() && key(items[j]) == key(items[i])) ++j;
        Group g{items[i].draw, items[i].material, std::uint32_t(instances_.size()), std::uint32_t(j - i),
                items[i].receiveShadows, items[i].detail, items[i].ground};
        for (std::size_t k = i; k < j; ++k) instances_.push_back(matrices_[items[k].matrix]);
        out.push_back(g);
        i = j;
    }
}

void SceneRenderer::uploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    const std::size_t bytes = instances_.size() * sizeof(glm::mat4);
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_DYNAMIC_DRAW);
    } else {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_DYNAMIC_DRAW); // orphan
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances_.data());
}

void SceneRenderer::drawGroup(const Group& g, RenderCounters& counters) {
    const DrawRange& d = *g.draw;
    glBindVertexArray(d.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.elements);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.get());
    const std::size_t base = std::size_t(g.first) * sizeof(glm::mat4);
    for (GLuint k = 0; k < 4; ++k)
        glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                              reinterpret_cast<void*>(base + k * sizeof(glm::vec4)));
    glDrawElementsInstanced(GL_TRIANGLES, d.count, d.indexType, reinterpret_cast<void*>(d.offset), GLsizei(g.count));
    ++counters.drawCalls;
    counters.triangles += long(d.count / 3) * long(g.count);
}

void SceneRenderer::shadowPass(const glm::mat4& lightViewProj, RenderCounters& counters) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_.get());
    glViewport(0, 0, builtShadowSize_, builtShadowSize_);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST); // keep the border texels clear (see the fragment shader)
    glScissor(1, 1, builtShadowSize_ - 2, builtShadowSize_ - 2);
    // Only the faces turned towards the sun go into the map: what is drawn is single-sided
    // anyway (the view culls the faces turned away, so a thin shape has both), and of a closed
    // shape the sunlit side alone is what shadows. The sun's view does not mirror z, as the
    // camera's does: outward faces arrive counter-clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadowProgram_.get());
    glUniformMatrix4fv(shadowViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
    for (const Group& g : shadowGroups_) drawGroup(g, counters);
    glDisable(GL_CULL_FACE);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
}

const SceneRenderer::LitProgram* SceneRenderer::lit(int surface, int shadow, bool ground) {
    LitProgram& p = lit_[ground][surface][shadow];
    if (!p.tried) {
        std::string error;
        if (initLit(p, surface, shadow, ground, error)) setFrameUniforms(p);
        else Debug::logError("Renderer: " + error);
    }
    if (p.program) return &p;
    // The ground's instance matrix is the identity, so the meshes' programs draw it too. Then
    // the detail and the soft shadows go, then the texture and the shadows.
    if (ground) return lit(surface, shadow, false);
    if (surface == 2 || shadow == 2) return lit(surface == 2 ? 0 : surface, std::min(shadow, 1), false);
    return &lit_[0][0][0];
}

void SceneRenderer::setFrameUniforms(const LitProgram& p) {
    const RenderSettings& rs = RenderSettings::current();
    // A cloud deck's light: shadows blurred over up to three map texels and a shadow taking
    // away half the sun at most.
    const float softness = std::clamp(rs.shadowSoftness, 0.0f, 1.0f);
    glUseProgram(p.program.get());
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(frame_.viewProj));
    glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, glm::value_ptr(frame_.shadowMatrix));
    setVec3(p.sunDir, -glm::normalize(rs.sunDirection));
    setVec3(p.sunColor, rs.sunColor);
    setVec3(p.ambient, rs.ambientColor);
    setVec3(p.cameraPos, frame_.cameraPos);
    glUniform2f(p.fog, rs.fogStart, rs.fogEnd);
    setVec3(p.fogColor, rs.fogColor);
    glUniform1f(p.shadowOffset, shadowTexelMetres_);
    glUniform2f(p.shadowSoft, softness * 3.0f / float(builtShadowSize_), 1.0f - 0.5f * softness);
    glUniform2f(p.detailFade, rs.detailFadeStart, std::max(rs.detailFadeEnd, rs.detailFadeStart + 1.0f));
    glUniform1f(p.detailScale, 1.0f / detailTileMetres);
}

void SceneRenderer::mainPass(const glm::mat4& viewProj, const glm::mat4& shadowMatrix, glm::vec3 cameraPos,
                             TextureCache& textures, RenderCounters& counters, gl::FramePacer& pacer) {
    const RenderSettings& rs = RenderSettings::current();
    frame_ = {viewProj, shadowMatrix, cameraPos};
    for (auto& kind : lit_)
        for (auto& programs : kind)
            for (const LitProgram& p : programs)
                if (p.program) setFrameUniforms(p);
    const bool soft = rs.shadowSoftness > 0;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap_.get());
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // the view mirrors z (objects face +z), so outward faces arrive clockwise
    const LitProgram* current = nullptr;
    GLuint boundDetail = 0;
    bool blending = false;
    // A software GL (Mesa's llvmpipe) lets its raster threads work while the main thread sets
    // up the next draws, but the first draw that reads the shadow map waits until they have
    // drawn everything queued before it. So the groups that do not read it come first (the
    // threads draw the shadow map meanwhile) and are flushed just before the first that does;
    // with no such group, once two fifths of the draws are in. A GPU driver takes either in its
    // stride. Right after that flush the frame before is as good as drawn: waiting for it there
    // costs next to nothing, and its bins are freed before this frame's shadowed groups bin
    // theirs (they would otherwise be held at once: 2-4 MB in a level).
    const auto firstShadowed = std::find_if(viewGroups_.begin(), viewGroups_.end(), [](const Group& g) { return g.receiveShadows; });
    const std::size_t flushAt = firstShadowed != viewGroups_.end() ? std::size_t(firstShadowed - viewGroups_.begin())
                                                                   : viewGroups_.size() * 2 / 5;
    std::size_t index = 0;
    for (const Group& g : viewGroups_) {
        pacer.betweenDraws();
        if (index++ == flushAt && flushAt > 0) {
            glFlush();
            pacer.previousDrawn();
        }
        const Material& mat = *g.material;
        if (mat.water) {
            drawWater(g, viewProj, cameraPos, counters);
            current = nullptr;
            blending = true;
            continue;
        }
        const GLuint tex = mat.texture ? textures.get(mat.texture) : 0;
        const GLuint detail = g.detail && mat.detail ? textures.get(mat.detail, true) : 0;
        const LitProgram* want = lit(detail ? 2 : tex ? 1 : 0, g.receiveShadows ? soft ? 2 : 1 : 0, g.ground);
        if (want != current) {
            glUseProgram(want->program.get());
            current = want;
        }
        if (tex) glBindTexture(GL_TEXTURE_2D, tex);
        if (detail && detail != boundDetail) {
            glActiveTexture(GL_TEXTURE2);
            glBindTexture(GL_TEXTURE_2D, detail);
            glActiveTexture(GL_TEXTURE0);
            boundDetail = detail;
        }
        const bool clear = mat.color.a < 0.999f;
        if (clear != blending) {
            blending = clear;
            if (clear) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            } else {
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }
        }
        glUniform4f(want->color, mat.color.r, mat.color.g, mat.color.b, mat.color.a);
        glUniform1f(want->unlit, mat.unlit ? 1.0f : 0.0f);
        glUniform1f(want->shininess, mat.shininess);
        glUniform1f(want->kindAlpha, mat.detail ? 1.0f : 0.0f);
        drawGroup(g, counters);
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::drawWater(const Group& g, const glm::mat4& viewProj, glm::vec3 cameraPos, RenderCounters& counters) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    if (water_.use(viewProj, cameraPos, RenderSettings::current(), Engine::current().unscaledTime(), sky_.picture())) {
        water_.setColor(g.material->color);
        drawGroup(g, counters);
    }
    glDepthMask(GL_FALSE); // as the see-through groups after it expect
}

void SceneRenderer::drawSky(const glm::mat4& view, const glm::mat4& proj, RenderCounters& counters) {
    glm::mat4 rotation = view;
    rotation[3] = glm::vec4(0, 0, 0, 1);
    sky_.draw(RenderSettings::current(), proj * rotation, counters);
}

void SceneRenderer::draw(int width, int height, TextureCache& textures, RenderCounters& counters, gl::FramePacer& pacer) {
    ++frames_;
    if (frames_ % 120 == 0) releaseUnused();
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    if (builtShadowSize_ != shadowMapSize) initShadowMap();
    const RenderSettings& rs = RenderSettings::current();
    sky_.prepare(rs);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    Camera* cam = Engine::hasCurrent() ? Camera::main() : nullptr;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    if (!cam) {
        // A scene of only UI still gets the sky, seen looking level along +z.
        glViewport(0, 0, width, height);
        const glm::vec3 below = Sky::belowColor(rs);
        glClearColor(below.r, below.g, below.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 level = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
        drawSky(level, glm::perspective(glm::radians(60.0f), float(width) / float(std::max(height, 1)), 0.3f, 100.0f),
                counters);
        glBindVertexArray(0);
        return;
    }
    const glm::mat4 view = cam->viewMatrix();
    const glm::mat4 proj = cam->projectionMatrix(float(width) / float(std::max(height, 1)));
    const glm::mat4 viewProj = proj * view;
    const glm::vec3 eye = cam->transform().position();

    // The sun's view: a square of shadowDistance around the ground ahead of the camera,
    // moved in whole texels so shadow edges do not crawl as the camera moves.
    const bool shadows = rs.shadows && rs.shadowDistance > 0;
    const glm::vec3 sun = glm::normalize(rs.sunDirection);
    const float half = rs.shadowDistance * 0.5f;
    glm::vec3 fwd = cam->transform().forward();
    fwd.y = 0;
    fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
    const glm::vec3 focus = eye + fwd * half * 0.6f;
    const glm::vec3 up = std::abs(sun.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), sun, up);
    glm::vec3 focusLight(lightView * glm::vec4(focus, 1.0f));
    const float texel = 2.0f * half / float(builtShadowSize_);
    shadowTexelMetres_ = texel;
    focusLight.x = std::floor(focusLight.x / texel) * texel;
    focusLight.y = std::floor(focusLight.y / texel) * texel;
    const float depthRange = 400.0f;
    const glm::mat4 lightProj = glm::ortho(focusLight.x - half, focusLight.x + half, focusLight.y - half,
                                           focusLight.y + half, -focusLight.z - depthRange, -focusLight.z + depthRange);
    const glm::mat4 lightViewProj = lightProj * lightView;
    const glm::mat4 bias = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));

    collect(frustumPlanes(viewProj), frustumPlanes(lightViewProj), shadows, eye, fwd,
            rs.fogEnd > rs.fogStart ? rs.fogEnd : 1e30f);
    instances_.clear();
    buildGroups(viewItems_, viewGroups_, false);
    buildGroups(shadowItems_, shadowGroups_, true);
    uploadInstances();

    if (shadows) shadowPass(lightViewProj, counters);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    glViewport(0, 0, width, height);
    // The sky covers the pixels the scene leaves, but for those wholly below its lowest
    // change: they keep the clear colour.
    const glm::vec3 clear = cam->drawSky ? Sky::belowColor(rs) : glm::vec3(cam->clearColor);
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mainPass(viewProj, bias * lightViewProj, eye, textures, counters, pacer);
    if (cam->drawSky) drawSky(view, proj, counters);
    glBindVertexArray(0);
}

} // namespace platform
