#pragma once
// The sky behind the scene: gradient, the sun's disc and glow, clouds, and two rings of
// silhouettes on the horizon (far ridges in the haze, then a band of forest). It depends only
// on the view direction and the scene's settings, so it is worked out once per set of
// settings: the gradient, sun and clouds into a round picture of the sky seen from below
// (stereographic: a direction d sits at d.xz / (|d| + d.y)), the silhouettes' heights round
// the horizon into a strip. Each frame it is drawn as a small mesh round the eye at the far
// plane, after the scene, so the depth test skips every pixel the scene covers: a dome that
// costs one lookup a pixel, under it a band round the horizon as high as the silhouettes
// reach, which adds the strip's lookup (its azimuth comes interpolated from the vertices,
// so no pixel works out an angle, and the outlines stay sharp at any screen size). Below the
// band nothing is drawn: those pixels keep the clear colour, belowColor.
#include "platform/Rendering.hpp"
#include "platform/render/Gl.hpp"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

namespace platform {

struct RenderCounters;

class Sky {
public:
    int pictureSize = 640;     // texels per side of the sky's picture
    int profileTexels = 16384; // round the horizon (fewer if the GPU cannot hold that many)

    // The picture reaches this far from its centre (the zenith): down to about 16 degrees
    // below the horizon, where the gradient has long reached the fog colour.
    static constexpr float pictureReach = 1.33f;
    // GLSL for surfaces that mirror the sky: `vec3 skyColor(vec3 direction)` (at or above
    // the horizon), reading the picture bound to texture unit skyUnit through `uSky`.
    static std::string lookupSource();
    static constexpr int skyUnit = 4;

    bool init(std::string& error);
    // Works the sky out again if the settings changed since; leaves the framebuffer unbound
    // and the viewport changed when it does.
    void prepare(const RenderSettings& settings);
    // Draws the sky where nothing was drawn (at the far plane), seen through `viewProj` (the
    // projection x the view without its translation). The target must have been cleared to
    // belowColor: the sky leaves the pixels below its band (or its lowest change) alone.
    void draw(const RenderSettings& settings, const glm::mat4& viewProj, RenderCounters& counters);
    // The sky's colour everywhere below its lowest change.
    static glm::vec3 belowColor(const RenderSettings& settings);
    // The sky's picture, for surfaces that mirror it (see lookupSource).
    GLuint picture() const { return picture_.get(); }

    // The silhouettes' outlines round the horizon, texel by texel from azimuth -pi, as the
    // strip holds them (0..1): the ridges' (x), the forest's coarse (y) and fine (z) outline.
    using Outline = std::vector<glm::vec3>;
    // The mesh round the eye: points in the direction they stand for (xyz; the mesh is not a
    // sphere, only the directions count) and, in w, the azimuth round the horizon from 0 to 1
    // (atan(z, x) from -pi to pi). The first bandIndices indices are the band's triangles
    // (none without silhouettes), the rest the dome's. Every direction above `bottom`
    // elevation is covered exactly once; the band holds every direction where the
    // silhouettes' edges can be, as high as `outline` says they reach round the horizon
    // (with none given, as high as they can reach anywhere), and starts where everything
    // below is the clear colour.
    struct Mesh {
        std::vector<glm::vec4> vertices;
        std::vector<unsigned short> indices;
        int bandIndices = 0;
        float bottom = 0; // radians above the horizon
    };
    static Mesh meshFor(const RenderSettings& settings, const Outline& outline = {});

private:
    struct Key {
        std::array<float, 21> values{};
        bool operator==(const Key&) const = default;
    };
    static Key keyOf(const RenderSettings& s);
    void bake(const RenderSettings& s);

    gl::Program bandProgram_, domeProgram_;
    gl::Texture picture_, profile_;
    Outline outline_; // read back from the strip once
    gl::Framebuffer fbo_;
    gl::VertexArray emptyVao_, meshVao_;
    gl::Buffer meshVertices_, meshIndices_;
    int bandIndices_ = 0, meshIndexCount_ = 0;
    Key baked_;
    bool hasBake_ = false;
    GLint domeViewProj_ = -1;
    GLint bandViewProj_ = -1, bandHorizon_ = -1, bandRidge_ = -1, bandForest_ = -1;
};

} // namespace platform
