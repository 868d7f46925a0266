#include "platform/render/Sky.hpp"

#include "platform/Display.hpp"
#include "platform/Log.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform {
namespace {

// The mesh round the eye, at the far plane: vDir.xyz is the direction through each pixel
// (exact, being interpolated over flat triangles), vAround.x the azimuth from 0 to 1.
// A software GL (Mesa's llvmpipe) compiles a triangle setup for each set of inputs a fragment
// stage reads, a few milliseconds each on the first frame: these are laid out as the 2D
// programs' are (a vec2, then a vec4, all of both read), so that the sky and the 2D layers
// share one. vAround.y and vDir.w carry half the point's height and azimuth (a copy as it
// stands the compiler would fold into the other), read in a factor of one (both are finite)
// by each program below.
const char* meshVertex = R"(
layout(location = 0) in vec4 aPoint;
uniform mat4 uViewProj;
out vec2 vAround;
out vec4 vDir;
void main() {
    vAround = vec2(aPoint.w, 0.5 * aPoint.y);
    vDir = vec4(aPoint.xyz, 0.5 * aPoint.w);
    gl_Position = (uViewProj * vec4(aPoint.xyz, 0.0)).xyww;
}
)";

const char* bakeVertex = R"(
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* noiseFunctions = R"(
float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    f = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), f.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), f.x), f.y);
}
float ridge(float a, float seed) {
    return 0.55 * noise(vec2(a * 7.0, seed)) + 0.3 * noise(vec2(a * 19.0, seed + 3.0)) + 0.15 * noise(vec2(a * 53.0, seed + 7.0));
}
)";

// The sky's picture: the gradient, the sun and the clouds in the direction of each texel.
// It and the strip below read all four parts of gl_FragCoord (z and w in a factor of one:
// depth 0..1, w 1), so that a software GL (Mesa's llvmpipe), which compiles a triangle setup
// for each set of inputs a fragment stage reads, a few milliseconds each, builds one for both.
const char* pictureFragment = R"(
uniform float uSize;
uniform float uReach;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
uniform vec4 uClouds;    // rgb, cover 0..1
out vec4 fragColor;
void main() {
    vec2 p = (gl_FragCoord.xy / uSize * 2.0 - 1.0) * uReach * step(-1.0, gl_FragCoord.z + gl_FragCoord.w);
    float s = dot(p, p);
    vec3 d = vec3(2.0 * p.x, 1.0 - s, 2.0 * p.y) / (1.0 + s);
    vec3 c = d.y > 0.0 ? mix(uHorizon, uTop, pow(d.y, 0.6)) : mix(uHorizon, uGround, clamp(-d.y * 4.0, 0.0, 1.0));
    float toSun = max(dot(d, uSunDir), 0.0);
    c += uSunColor * (pow(toSun, 8.0) * 0.25 + pow(toSun, 600.0) * 2.0) * (1.0 - uClouds.a * 0.8);
    if (d.y > 0.0 && uClouds.a > 0.0) {
        vec2 q = d.xz / (d.y + 0.08) * 1.6;
        float n = noise(q) * 0.65 + noise(q * 2.7 + 4.0) * 0.35;
        float cloud = smoothstep(1.0 - uClouds.a, 1.05 - uClouds.a * 0.6, n) * smoothstep(0.0, 0.12, d.y);
        vec3 lit = uClouds.rgb + uSunColor * pow(toSun, 4.0) * 0.3;
        c = mix(c, lit, cloud * 0.9);
    }
    fragColor = vec4(c, 1.0);
}
)";

// The silhouettes' outlines round the horizon, by azimuth: the ridges' (r), and the forest's
// coarse (g) and fine (b) outline. The strip is one texel high: floor(y) adds nothing.
const char* profileFragment = R"(
uniform float uWidth;
out vec4 fragColor;
void main() {
    float a = (gl_FragCoord.x + floor(gl_FragCoord.y)) / uWidth * step(-1.0, gl_FragCoord.z + gl_FragCoord.w) * 6.2831853 - 3.14159265;
    fragColor = vec4(ridge(a, 1.0), ridge(a * 3.0, 9.0), noise(vec2(a * 900.0, 0.0)), 1.0);
}
)";

// The dome reads the azimuth too, in the same factor of one.
const char* domeFragment = R"(
in vec2 vAround;
in vec4 vDir;
out vec4 fragColor;
void main() {
    fragColor = vec4(skyColor(vDir.xyz), 1.0) * step(-1e9, vDir.w + vAround.x + vAround.y);
}
)";

// The band adds the silhouettes. t is the tangent of the elevation, h the elevation itself
// (atan's series: the band keeps within a few tenths of a radian of the horizon).
const char* bandFragment = R"(
uniform sampler2D uProfile;
uniform vec3 uHorizon;
uniform vec4 uRidge;     // rgb, height (radians above the horizon)
uniform vec4 uForest;    // rgb, height
in vec2 vAround;
in vec4 vDir;
out vec4 fragColor;
void main() {
    vec3 c = skyColor(vDir.xyz);
    float t = vDir.y * inversesqrt(dot(vDir.xz, vDir.xz));
    float t2 = t * t;
    float h = t * (1.0 - t2 * (1.0 / 3.0 - t2 * (0.2 - t2 / 7.0)));
    vec3 p = texture(uProfile, vec2(vAround.x, 0.5)).rgb;
    if (uRidge.a > 0.0 && h < uRidge.a * p.r + 0.004) c = mix(uRidge.rgb, uHorizon, 0.35 * smoothstep(0.0, uRidge.a, h));
    if (uForest.a > 0.0 && h < uForest.a * (0.6 + 0.4 * p.g) + 0.002 * p.b) c = uForest.rgb;
    fragColor = vec4(c, 1.0) * step(-1e9, vDir.w + vAround.y);
}
)";

// Columns of the mesh round the horizon: the azimuth, interpolated along a chord of 1/64 of
// the circle, is off by less than a hundredth of a pixel.
constexpr int meshColumns = 64;
using Index = unsigned short;

void setVec3(GLint loc, glm::vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }

void linearClamped(GLenum target) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

std::string Sky::lookupSource() {
    return "uniform sampler2D uSky;\n"
           "vec3 skyColor(vec3 d) { return texture(uSky, d.xz / (length(d) + d.y) * " +
           std::to_string(0.5f / pictureReach) + " + 0.5).rgb; }\n";
}

bool Sky::init(std::string& error) {
    const std::string lookup = lookupSource();
    bandProgram_ = gl::buildProgram(lookup, meshVertex, bandFragment, error);
    domeProgram_ = gl::buildProgram(lookup, meshVertex, domeFragment, error);
    // The strip's program draws once, here; a software GL keeps about a megabyte for every
    // program it holds, so it goes when done.
    const gl::Program profileProgram = gl::buildProgram(noiseFunctions, bakeVertex, profileFragment, error);
    if (!bandProgram_ || !domeProgram_ || !profileProgram) return false;
    auto u = [](const gl::Program& p, const char* name) { return glGetUniformLocation(p.get(), name); };
    bandViewProj_ = u(bandProgram_, "uViewProj");
    bandHorizon_ = u(bandProgram_, "uHorizon");
    bandRidge_ = u(bandProgram_, "uRidge");
    bandForest_ = u(bandProgram_, "uForest");
    domeViewProj_ = u(domeProgram_, "uViewProj");
    glUseProgram(domeProgram_.get());
    glUniform1i(u(domeProgram_, "uSky"), skyUnit);
    glUseProgram(bandProgram_.get());
    glUniform1i(u(bandProgram_, "uSky"), skyUnit);
    glUniform1i(u(bandProgram_, "uProfile"), 3);
    emptyVao_ = gl::makeVertexArray();
    fbo_ = gl::makeFramebuffer();

    meshVao_ = gl::makeVertexArray();
    meshVertices_ = gl::makeBuffer();
    meshIndices_ = gl::makeBuffer();
    glBindVertexArray(meshVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, meshVertices_.get());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, meshIndices_.get());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(glm::vec4), nullptr);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    picture_ = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, picture_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pictureSize, pictureSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    linearClamped(GL_TEXTURE_2D);

    // The outlines do not depend on the settings: worked out once.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    profileTexels = std::min(profileTexels, int(maxSize));
    profile_ = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, profile_.get());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, profileTexels, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    linearClamped(GL_TEXTURE_2D);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, profile_.get(), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, profileTexels, 1);
        glDisable(GL_DEPTH_TEST);
        glUseProgram(profileProgram.get());
        glUniform1f(u(profileProgram, "uWidth"), float(profileTexels));
        glBindVertexArray(emptyVao_.get());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glUseProgram(0); // a deleted program lasts while it is current
    }
    if (complete) {
        // The band round the horizon follows the outlines' heights, so keep them.
        std::vector<unsigned char> texels(std::size_t(profileTexels) * 4);
        glReadPixels(0, 0, profileTexels, 1, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        outline_.resize(std::size_t(profileTexels));
        for (std::size_t i = 0; i < outline_.size(); ++i)
            outline_[i] = glm::vec3(texels[i * 4], texels[i * 4 + 1], texels[i * 4 + 2]) / 255.0f;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) error = "the sky's horizon strip cannot be drawn into";
    return complete;
}

Sky::Key Sky::keyOf(const RenderSettings& s) {
    Key k;
    std::size_t n = 0;
    for (glm::vec3 v : {s.skyTop, s.skyHorizon, s.fogColor, s.sunDirection, s.sunColor, s.cloudColor})
        for (int i = 0; i < 3; ++i) k.values[n++] = v[i];
    k.values[n++] = s.cloudCover;
    k.values[n++] = s.ridgeHeight;
    k.values[n] = s.forestHeight;
    return k;
}

void Sky::prepare(const RenderSettings& s) {
    const Key key = keyOf(s);
    if (hasBake_ && key == baked_) return;
    bake(s);
    baked_ = key;
    hasBake_ = true;
}

void Sky::bake(const RenderSettings& s) {
    // The picture's program is built for each bake (a change of level or weather) and let go
    // after it, like the strip's.
    std::string error;
    const gl::Program program = gl::buildProgram(noiseFunctions, bakeVertex, pictureFragment, error);
    if (!program) Debug::logError("Sky: " + error);
    auto u = [&](const char* name) { return glGetUniformLocation(program.get(), name); };
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture_.get(), 0);
    glViewport(0, 0, pictureSize, pictureSize);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    if (program) {
        glUseProgram(program.get());
        glUniform1f(u("uReach"), pictureReach);
        glUniform1f(u("uSize"), float(pictureSize));
        setVec3(u("uTop"), s.skyTop);
        setVec3(u("uHorizon"), s.skyHorizon);
        setVec3(u("uGround"), s.fogColor);
        setVec3(u("uSunDir"), -s.sunDirection);
        setVec3(u("uSunColor"), s.sunColor);
        glUniform4f(u("uClouds"), s.cloudColor.x, s.cloudColor.y, s.cloudColor.z, s.cloudCover);
        glBindVertexArray(emptyVao_.get());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glUseProgram(0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_DEPTH_TEST);

    const Mesh mesh = meshFor(s, outline_);
    glBindVertexArray(meshVao_.get());
    glBindBuffer(GL_ARRAY_BUFFER, meshVertices_.get());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(glm::vec4)), mesh.vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(Index)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    bandIndices_ = mesh.bandIndices;
    meshIndexCount_ = int(mesh.indices.size());
}

glm::vec3 Sky::belowColor(const RenderSettings& s) {
    if (s.forestHeight > 0) return s.forestColor;
    if (s.ridgeHeight > 0) return s.ridgeColor;
    return s.fogColor;
}

Sky::Mesh Sky::meshFor(const RenderSettings& s, const Outline& outline) {
    // Below the horizon the silhouettes fill everything (with neither, the gradient has
    // reached the fog colour a quarter down), below six tenths of its height the forest
    // does; above the silhouettes only the picture counts. The limits keep a small margin.
    const bool silhouettes = s.forestHeight > 0 || s.ridgeHeight > 0;
    Mesh m;
    m.bottom = s.forestHeight > 0 ? 0.6f * s.forestHeight - 0.001f : s.ridgeHeight > 0 ? -0.002f : -0.28f;
    // The silhouettes' highest point over one column of the mesh, from the outline's texels
    // the GPU's linear filter may mix there.
    auto reach = [&](int column) {
        glm::vec3 most(1.0f);
        if (!outline.empty()) {
            const int n = int(outline.size());
            most = glm::vec3(0.0f);
            for (int t = column * n / meshColumns - 1; t <= (column + 1) * n / meshColumns; ++t)
                most = glm::max(most, outline[std::size_t(std::clamp(t, 0, n - 1))]);
        }
        return std::max(s.ridgeHeight > 0 ? s.ridgeHeight * most.x + 0.004f : 0.0f,
                        s.forestHeight > 0 ? s.forestHeight * (0.6f + 0.4f * most.y) + 0.002f * most.z : 0.0f);
    };
    // A ring of points on the upright unit cylinder, so that the azimuth interpolates
    // evenly along each chord; the last column repeats the first one's point (not its
    // azimuth), so the seam has no crack.
    auto ring = [&](auto elevation) {
        const auto first = Index(m.vertices.size());
        for (int i = 0; i < meshColumns; ++i) {
            const double a = std::numbers::pi * (2.0 * i / meshColumns - 1.0);
            m.vertices.emplace_back(float(std::cos(a)), std::tan(elevation(i)), float(std::sin(a)), float(i) / meshColumns);
        }
        m.vertices.push_back(m.vertices[first]);
        m.vertices.back().w = 1.0f;
        return first;
    };
    Index top = ring([&](int) { return m.bottom; });
    if (silhouettes) {
        // The band's top edge runs straight from column to column, so each of its points
        // clears both columns beside it.
        std::array<float, meshColumns> reaches;
        for (int i = 0; i < meshColumns; ++i) reaches[std::size_t(i)] = reach(i);
        const Index bottom = top;
        top = ring([&](int i) {
            return std::max(reaches[std::size_t(i)], reaches[std::size_t((i + meshColumns - 1) % meshColumns)]) + 0.005f;
        });
        for (Index i = 0; i < meshColumns; ++i) {
            const Index b = bottom + i, t = top + i;
            m.indices.insert(m.indices.end(), {b, Index(b + 1), Index(t + 1), b,
                                               Index(t + 1), t});
        }
        m.bandIndices = int(m.indices.size());
    }
    // The dome: a fan from the band's top ring to the zenith.
    const auto zenith = Index(m.vertices.size());
    m.vertices.emplace_back(0.0f, 1.0f, 0.0f, 0.5f);
    for (Index i = 0; i < meshColumns; ++i)
        m.indices.insert(m.indices.end(), {Index(top + i), Index(top + i + 1), zenith});
    return m;
}

void Sky::draw(const RenderSettings& s, const glm::mat4& viewProj, RenderCounters& counters) {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE0 + skyUnit);
    glBindTexture(GL_TEXTURE_2D, picture_.get());
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, profile_.get());
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(meshVao_.get());
    if (bandIndices_ > 0) {
        glUseProgram(bandProgram_.get());
        glUniformMatrix4fv(bandViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
        setVec3(bandHorizon_, s.skyHorizon);
        glUniform4f(bandRidge_, s.ridgeColor.x, s.ridgeColor.y, s.ridgeColor.z, s.ridgeHeight);
        glUniform4f(bandForest_, s.forestColor.x, s.forestColor.y, s.forestColor.z, s.forestHeight);
        glDrawElements(GL_TRIANGLES, bandIndices_, GL_UNSIGNED_SHORT, nullptr);
        ++counters.drawCalls;
        counters.triangles += bandIndices_ / 3;
    }
    glUseProgram(domeProgram_.get());
    glUniformMatrix4fv(domeViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    const int domeIndices = meshIndexCount_ - bandIndices_;
    glDrawElements(GL_TRIANGLES, domeIndices, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(std::size_t(bandIndices_) * sizeof(Index)));
    ++counters.drawCalls;
    counters.triangles += domeIndices / 3;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

} // namespace platform
