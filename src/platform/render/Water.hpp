#pragma once
// Water surfaces (materials with `water` set): the material's colour is the water's body,
// the sky's picture is mirrored in it more and more toward the horizon, the sun glints on
// it, and ripples run over it from a few waves of world position and time. Everything is
// worked out per pixel from the surface's position, so a water mesh is only its outline,
// flat, in as few triangles as it likes. No shadows and no textures.
#include "platform/render/Gl.hpp"

#include <glm/glm.hpp>

#include <string>

namespace platform {

struct RenderSettings;

class WaterProgram {
public:
    // Makes the program current with this frame's view, light and fog; binds the sky's
    // picture (Sky::picture) to its texture unit. The program is built on the first call (most
    // levels have no water); false, with the error logged once, if it cannot be.
    bool use(const glm::mat4& viewProj, glm::vec3 cameraPos, const RenderSettings& settings, double seconds,
             GLuint skyPicture);
    // The body colour; its alpha is how much the water hides of its bed looking straight down.
    void setColor(glm::vec4 color);

private:
    bool init(std::string& error);

    bool tried_ = false;
    gl::Program program_;
    GLint viewProj_ = -1, cameraPos_ = -1, color_ = -1, sunDir_ = -1, sunColor_ = -1, ambient_ = -1, fog_ = -1,
          fogColor_ = -1, time_ = -1, sky_ = -1;
};

} // namespace platform
