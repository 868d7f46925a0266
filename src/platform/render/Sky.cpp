#include "platform/render/Sky.hpp"

#include "platform/Display.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// One triangle over the whole target; vDir is the view direction through each pixel.
const char* screenVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vDir = far.xyz / far.w;
    gl_Position = vec4(p, 1.0, 1.0);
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

// A cube face: the gradient, the sun and the clouds in the direction through each texel.
const char* faceFragment = R"(
uniform mat3 uBasis;     // face coordinates (s, t, 1) to a direction
uniform float uSize;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;    // towards the sun
uniform vec3 uSunColor;
uniform vec4 uClouds;    // rgb, cover 0..1
out vec4 fragColor;
void main() {
    vec3 d = normalize(uBasis * vec3(gl_FragCoord.xy / uSize * 2.0 - 1.0, 1.0));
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
// coarse (g) and fine (b) outline.
const char* profileFragment = R"(
uniform float uWidth;
out vec4 fragColor;
void main() {
    float a = gl_FragCoord.x / uWidth * 6.2831853 - 3.14159265;
    fragColor = vec4(ridge(a, 1.0), ridge(a * 3.0, 9.0), noise(vec2(a * 900.0, 0.0)), 1.0);
}
)";

const char* drawFragment = R"(
uniform samplerCube uSky;
uniform sampler2D uProfile;
uniform vec3 uHorizon;
uniform vec4 uRidge;     // rgb, height (radians above the horizon)
uniform vec4 uForest;    // rgb, height
in vec3 vDir;
out vec4 fragColor;
void main() {
#ifdef ABOVE_SILHOUETTES
    fragColor = vec4(texture(uSky, vDir).rgb, 1.0);
#else
    vec3 d = normalize(vDir);
    vec3 c = texture(uSky, d).rgb;
    if (uRidge.a > 0.0 || uForest.a > 0.0) {
        float a = atan(d.z, d.x);
        float h = asin(clamp(d.y, -1.0, 1.0));
        vec3 p = texture(uProfile, vec2((a + 3.14159265) / 6.2831853, 0.5)).rgb;
        if (uRidge.a > 0.0 && h < uRidge.a * p.r + 0.004) c = mix(uRidge.rgb, uHorizon, 0.35 * smoothstep(0.0, uRidge.a, h));
        if (uForest.a > 0.0 && h < uForest.a * (0.6 + 0.4 * p.g) + 0.002 * p.b) c = uForest.rgb;
    }
    fragColor = vec4(c, 1.0);
#endif
}
)";

// GL's cube faces in order (+x, -x, +y, -y, +z, -z): the direction of face texel (s, t) is
// s * column 0 + t * column 1 + column 2.
const glm::mat3 faceBases[6] = {
    {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}},  {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}}, {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}},
};

void setVec3(GLint loc, glm::vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }

// The lowest and highest sine of the elevation along the row of pixels at `yNdc`. The view
// direction through (x, y) is a + x b (up to a positive scale), with x in [-1, 1]; the sine
// of its elevation, (a + x b).y / |a + x b|, has at most one turning point between the ends.
glm::vec2 rowElevations(const glm::mat4& invViewProj, float yNdc) {
    const glm::vec4 p = invViewProj * glm::vec4(0.0f, yNdc, 1.0f, 1.0f);
    const glm::vec3 a = glm::vec3(p) / p.w, b = glm::vec3(invViewProj[0]) / p.w;
    auto at = [&](float x) {
        const glm::vec3 d = a + x * b;
        return d.y / glm::length(d);
    };
    float lo = std::min(at(-1.0f), at(1.0f)), hi = std::max(at(-1.0f), at(1.0f));
    const float den = b.y * glm::dot(a, b) - a.y * glm::dot(b, b);
    if (std::abs(den) > 1e-12f) {
        const float x = (a.y * glm::dot(a, b) - b.y * glm::dot(a, a)) / den;
        if (x > -1.0f && x < 1.0f) {
            lo = std::min(lo, at(x));
            hi = std::max(hi, at(x));
        }
    }
    return {lo, hi};
}

void linearClamped(GLenum target) {
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

} // namespace

bool Sky::init(std::string& error) {
    drawProgram_ = gl::buildProgram("", screenVertex, drawFragment, error);
    aboveProgram_ = gl::buildProgram("#define ABOVE_SILHOUETTES 1\n", screenVertex, drawFragment, error);
    faceProgram_ = gl::buildProgram(noiseFunctions, bakeVertex, faceFragment, error);
    profileProgram_ = gl::buildProgram(noiseFunctions, bakeVertex, profileFragment, error);
    if (!drawProgram_ || !aboveProgram_ || !faceProgram_ || !profileProgram_) return false;
    auto u = [](const gl::Program& p, const char* name) { return glGetUniformLocation(p.get(), name); };
    drawInvViewProj_ = u(drawProgram_, "uInvViewProj");
    drawHorizon_ = u(drawProgram_, "uHorizon");
    drawRidge_ = u(drawProgram_, "uRidge");
    drawForest_ = u(drawProgram_, "uForest");
    faceBasis_ = u(faceProgram_, "uBasis");
    faceSize_ = u(faceProgram_, "uSize");
    faceTop_ = u(faceProgram_, "uTop");
    faceHorizon_ = u(faceProgram_, "uHorizon");
    faceGround_ = u(faceProgram_, "uGround");
    faceSunDir_ = u(faceProgram_, "uSunDir");
    faceSunColor_ = u(faceProgram_, "uSunColor");
    faceClouds_ = u(faceProgram_, "uClouds");
    profileWidth_ = u(profileProgram_, "uWidth");
    aboveInvViewProj_ = u(aboveProgram_, "uInvViewProj");
    glUseProgram(aboveProgram_.get());
    glUniform1i(u(aboveProgram_, "uSky"), 2);
    glUseProgram(drawProgram_.get());
    glUniform1i(u(drawProgram_, "uSky"), 2);
    glUniform1i(u(drawProgram_, "uProfile"), 3);
    emptyVao_ = gl::makeVertexArray();
    fbo_ = gl::makeFramebuffer();

    cube_ = gl::makeTexture();
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_.get());
    for (GLenum face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, faceSize, faceSize, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
    linearClamped(GL_TEXTURE_CUBE_MAP);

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
        glUseProgram(profileProgram_.get());
        glUniform1f(profileWidth_, float(profileTexels));
        glBindVertexArray(emptyVao_.get());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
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
    k.values[n] = s.cloudCover;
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
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.get());
    glViewport(0, 0, faceSize, faceSize);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(faceProgram_.get());
    glUniform1f(faceSize_, float(faceSize));
    setVec3(faceTop_, s.skyTop);
    setVec3(faceHorizon_, s.skyHorizon);
    setVec3(faceGround_, s.fogColor);
    setVec3(faceSunDir_, -s.sunDirection);
    setVec3(faceSunColor_, s.sunColor);
    glUniform4f(faceClouds_, s.cloudColor.x, s.cloudColor.y, s.cloudColor.z, s.cloudCover);
    glBindVertexArray(emptyVao_.get());
    for (GLenum face = 0; face < 6; ++face) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, cube_.get(), 0);
        glUniformMatrix3fv(faceBasis_, 1, GL_FALSE, glm::value_ptr(faceBases[face]));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindVertexArray(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glEnable(GL_DEPTH_TEST);
}

glm::vec3 Sky::belowColor(const RenderSettings& s) {
    if (s.forestHeight > 0) return s.forestColor;
    if (s.ridgeHeight > 0) return s.ridgeColor;
    return s.fogColor;
}

Sky::Rows Sky::rows(const RenderSettings& s, const glm::mat4& invViewProj, int height) {
    // Below the horizon the silhouettes fill everything (with neither, the gradient has
    // reached the fog colour a quarter down); above their highest point only the cube map
    // counts. Both limits keep a small margin.
    const bool silhouettes = s.forestHeight > 0 || s.ridgeHeight > 0;
    const float lowest = std::sin(silhouettes ? -0.01f : -0.26f);
    const float highest =
        std::sin(std::max(s.ridgeHeight > 0 ? s.ridgeHeight + 0.004f : 0.0f, s.forestHeight > 0 ? s.forestHeight + 0.002f : 0.0f) + 0.005f);
    auto rowAt = [&](int row) { return rowElevations(invViewProj, (float(row) + 0.5f) / float(height) * 2.0f - 1.0f); };
    Rows r{0, height};
    while (r.silhouettesFrom < height && rowAt(r.silhouettesFrom).y < lowest) ++r.silhouettesFrom;
    if (!silhouettes) {
        r.aboveFrom = r.silhouettesFrom;
        return r;
    }
    while (r.aboveFrom > r.silhouettesFrom && rowAt(r.aboveFrom - 1).x >= highest) --r.aboveFrom;
    return r;
}

void Sky::draw(const RenderSettings& s, const glm::mat4& invViewProj, int width, int height, RenderCounters& counters) {
    // Rows of pixels wholly below the sky's lowest colour change are left to the clear
    // (belowColor); rows wholly above the silhouettes take the cube map alone.
    const Rows r = rows(s, invViewProj, height);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube_.get());
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, profile_.get());
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(emptyVao_.get());
    glEnable(GL_SCISSOR_TEST);
    if (r.aboveFrom > r.silhouettesFrom) {
        glUseProgram(drawProgram_.get());
        glUniformMatrix4fv(drawInvViewProj_, 1, GL_FALSE, glm::value_ptr(invViewProj));
        setVec3(drawHorizon_, s.skyHorizon);
        glUniform4f(drawRidge_, s.ridgeColor.x, s.ridgeColor.y, s.ridgeColor.z, s.ridgeHeight);
        glUniform4f(drawForest_, s.forestColor.x, s.forestColor.y, s.forestColor.z, s.forestHeight);
        glScissor(0, r.silhouettesFrom, width, r.aboveFrom - r.silhouettesFrom);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++counters.drawCalls;
        ++counters.triangles;
    }
    if (height > r.aboveFrom) {
        glUseProgram(aboveProgram_.get());
        glUniformMatrix4fv(aboveInvViewProj_, 1, GL_FALSE, glm::value_ptr(invViewProj));
        glScissor(0, r.aboveFrom, width, height - r.aboveFrom);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++counters.drawCalls;
        ++counters.triangles;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

} // namespace platform
