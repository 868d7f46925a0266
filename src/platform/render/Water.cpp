/*
 * Draws water as a see-through surface that ripples, mirrors a sky picture and fades into fog. The
 * vertex shader places each vertex in the world and works out its fog; the fragment shader tilts
 * the normal by the waves and blends the lit water colour with the sky. use() builds the program
 * on its first call, then binds it and sets the view, light, fog, time and sky. setColor() comes
 * after it, since glUniform calls write to whichever program is bound.
 */
#include "platform/render/Water.hpp"

#include "platform/Log.hpp"
#include "platform/Rendering.hpp"
#include "platform/render/Sky.hpp"

#include <glm/gtc/type_ptr.hpp>

#include <cmath>

namespace platform {
namespace {

// Locations 4 to 7 hold the four columns of the model matrix. uFog is the start and end distance:
// with 50 and 250, a vertex 150 from the camera gets (150 - 50) / 200 = 0.5. The max() avoids
// dividing by zero when both distances are equal.
const char* waterVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 aColor;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec3 vWorld;
out vec4 vTint;
out float vFog;
void main() {
    vec4 world = mat4(aM0, aM1, aM2, aM3) * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vTint = aColor;
    vFog = clamp((length(uCameraPos - world.xyz) - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    gl_Position = uViewProj * world;
}
)";

// Ripples: four waves running different ways, summed as the surface's slope; they calm
// down with distance, where they would only shimmer. The sky is looked up in the mirrored
// view direction (kept above the horizon), weighted by Schlick's Fresnel term.
const char* waterFragment = R"(
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec3 uSunDir;     // towards the sun
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uTime;      // seconds
in vec3 vWorld;
in vec4 vTint;
in float vFog;
out vec4 fragColor;
void main() {
    vec2 p = vWorld.xz;
    vec2 w1 = vec2(0.80, 0.60), w2 = vec2(-0.50, 0.866), w3 = vec2(0.96, -0.28), w4 = vec2(-0.26, -0.97);
    vec2 slope = w1 * (0.045 * cos(dot(p, w1) * 0.9 + uTime * 1.3))
               + w2 * (0.040 * cos(dot(p, w2) * 1.7 + uTime * 1.9))
               + w3 * (0.030 * cos(dot(p, w3) * 3.1 + uTime * 2.7))
               + w4 * (0.022 * cos(dot(p, w4) * 5.3 + uTime * 3.6));
    vec3 toEye = uCameraPos - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 1e-4);
    slope *= 1.0 - smoothstep(30.0, 220.0, dist) * 0.9;
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    float facing = max(dot(n, v), 0.0);
    float fresnel = 0.03 + 0.97 * pow(1.0 - facing, 5.0);
    vec3 r = reflect(-v, n);
    r.y = abs(r.y);
    vec3 sky = skyColor(r);
    vec4 body = vTint * uColor;
    vec3 lit = body.rgb * (uAmbient + uSunColor * max(uSunDir.y, 0.0));
    vec3 c = mix(lit, sky, fresnel);
    float toSun = max(dot(r, uSunDir), 0.0);
    c += uSunColor * (pow(toSun, 400.0) * 3.0 + pow(toSun, 40.0) * 0.12);
    float alpha = mix(body.a, 1.0, fresnel);
    fragColor = vec4(mix(c, uFogColor, vFog), mix(alpha, 1.0, vFog));
}
)";

void setVec3(GLint loc, glm::vec3 v) { glUniform3f(loc, v.x, v.y, v.z); }

} // namespace

bool WaterProgram::init(std::string& error) {
    // The fragment shader calls skyColor() without defining it, so the Sky lookup source has to be
    // built in with it.
    program_ = gl::buildProgram(Sky::lookupSource(), waterVertex, waterFragment, error);
    if (!program_) return false;
    auto u = [&](const char* name) { return glGetUniformLocation(program_.get(), name); };
    viewProj_ = u("uViewProj");
    cameraPos_ = u("uCameraPos");
    color_ = u("uColor");
    sunDir_ = u("uSunDir");
    sunColor_ = u("uSunColor");
    ambient_ = u("uAmbient");
    fog_ = u("uFog");
    fogColor_ = u("uFogColor");
    time_ = u("uTime");
    sky_ = u("uSky");
    // A sampler's unit is stored in the program, so setting it once here lasts; glUniform1i needs
    // the program bound first.
    glUseProgram(program_.get());
    glUniform1i(sky_, Sky::skyUnit);
    return true;
}

bool WaterProgram::use(const glm::mat4& viewProj, glm::vec3 cameraPos, const RenderSettings& s, double seconds,
                       GLuint skyPicture) {
    // tried_ is set before building, so a failed build is logged once and later calls just return
    // false.
    if (!tried_) {
        tried_ = true;
        std::string error;
        if (!init(error)) Debug::logError("Renderer: the water's shader: " + error);
    }
    if (!program_) return false;
    glUseProgram(program_.get());
    glUniformMatrix4fv(viewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    setVec3(cameraPos_, cameraPos);
    // The setting points the way the light travels while the shader wants the way towards the sun,
    // hence the minus. A zero vector can't be normalized.
    setVec3(sunDir_, -glm::normalize(s.sunDirection));
    setVec3(sunColor_, s.sunColor);
    setVec3(ambient_, s.ambientColor);
    glUniform2f(fog_, s.fogStart, s.fogEnd);
    setVec3(fogColor_, s.fogColor);
    // The waves repeat within a few thousand seconds anyway; keeping the clock small keeps
    // the shader's float precise.
    glUniform1f(time_, float(std::fmod(seconds, 3600.0)));
    glActiveTexture(GL_TEXTURE0 + Sky::skyUnit);
    glBindTexture(GL_TEXTURE_2D, skyPicture);
    // Back to unit 0, so that later texture binds don't replace the sky picture.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

// Multiplies the vertex colour. Alpha is a minimum: 0.6 over white vertices, seen from straight
// above without fog, gives about 0.6 + 0.4 * 0.03 = 0.612, and rises to 1 at grazing angles.
void WaterProgram::setColor(glm::vec4 c) { glUniform4f(color_, c.r, c.g, c.b, c.a); }

} // namespace platform
