#pragma once
// The sky behind the scene: gradient, the sun's disc and glow, clouds, and two rings of
// silhouettes on the horizon (far ridges in the haze, then a band of forest). It depends only
// on the view direction and the scene's settings, so it is worked out once per set of
// settings: the gradient, sun and clouds into a cube map, the silhouettes' heights round the
// horizon into a strip. Each frame then costs two lookups a pixel where silhouettes can be
// (one above them, none below), and the silhouettes keep their edges sharp at any screen size.
#include "platform/Rendering.hpp"
#include "platform/render/Gl.hpp"

#include <glm/glm.hpp>

#include <array>
#include <string>

namespace platform {

struct RenderCounters;

class Sky {
public:
    int faceSize = 256;        // texels per side of each cube face
    int profileTexels = 16384; // round the horizon (fewer if the GPU cannot hold that many)

    bool init(std::string& error);
    // Works the sky out again if the settings changed since; leaves the framebuffer unbound
    // and the viewport changed when it does.
    void prepare(const RenderSettings& settings);
    // Draws the sky where nothing was drawn (at the far plane) into a target of that size, seen
    // through `invViewProj` (the inverse of projection x view, without the view's translation).
    // It leaves the pixels wholly below the horizon's silhouettes (or the gradient's lowest
    // change) alone: the target must have been cleared to belowColor.
    void draw(const RenderSettings& settings, const glm::mat4& invViewProj, int width, int height,
              RenderCounters& counters);
    // The sky's colour everywhere below its lowest change.
    static glm::vec3 belowColor(const RenderSettings& settings);

    // Rows of pixels (from the bottom): [0, silhouettesFrom) wholly below the lowest change,
    // [aboveFrom, height) wholly above the silhouettes' highest point.
    struct Rows {
        int silhouettesFrom, aboveFrom;
    };
    static Rows rows(const RenderSettings& settings, const glm::mat4& invViewProj, int height);
    // The gradient, sun and clouds by direction, for surfaces that mirror the sky.
    GLuint cube() const { return cube_.get(); }

private:
    struct Key {
        std::array<float, 19> values{};
        bool operator==(const Key&) const = default;
    };
    static Key keyOf(const RenderSettings& s);
    void bake(const RenderSettings& s);

    gl::Program drawProgram_, aboveProgram_, faceProgram_, profileProgram_;
    gl::Texture cube_, profile_;
    gl::Framebuffer fbo_;
    gl::VertexArray emptyVao_;
    Key baked_;
    bool hasBake_ = false;
    GLint aboveInvViewProj_ = -1;
    GLint drawInvViewProj_ = -1, drawHorizon_ = -1, drawRidge_ = -1, drawForest_ = -1;
    GLint faceBasis_ = -1, faceSize_ = -1, faceTop_ = -1, faceHorizon_ = -1, faceGround_ = -1, faceSunDir_ = -1,
          faceSunColor_ = -1, faceClouds_ = -1, profileWidth_ = -1;
};

} // namespace platform
