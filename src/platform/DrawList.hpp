#pragma once
// What one 2D layer asks the renderer to draw, in order (later commands on top). Headless
// runs keep the lists for tests.
#include "platform/DrawCmd.hpp"

#include <glm/glm.hpp>

#include <array>
#include <string>
#include <vector>

namespace platform {

struct DrawList {
    std::vector<DrawCmd> cmds;
    void clear() { cmds.clear(); }
    void quad(const std::array<glm::vec2, 4>& corners, glm::vec4 color, TextureId tex = 0);
    void rect(glm::vec2 pos, glm::vec2 size, glm::vec4 color, TextureId tex = 0, float rounding = 0);
    void text(glm::vec2 pos, glm::vec2 size, const std::string& s, float fontPx, glm::vec4 color,
              TextAlign align = TextAlign::Center);
    void circle(glm::vec2 center, float radius, glm::vec4 color, float thickness = 0);
};

} // namespace platform
