#pragma once
// One thing the 2D layers (retained UI, immediate-mode GUI, ad creatives, busy spinner) ask
// the renderer to draw: a quad, a text or a circle given by four corners in GUI pixels
// (origin top left, y down), so that rotated images need nothing special.
#include "platform/Textures.hpp"

#include <glm/glm.hpp>

#include <array>
#include <string>

namespace platform {

enum class DrawKind { Quad, Text, Circle };
enum class TextAlign { Left, Center, Right };

struct DrawCmd {
    DrawKind kind = DrawKind::Quad;
    std::array<glm::vec2, 4> corners{}; // top-left, top-right, bottom-right, bottom-left
    glm::vec4 color{1.0f};
    TextureId texture = 0;
    std::string text;     // Text
    float fontPx = 0.0f;  // Text: height in pixels
    TextAlign align = TextAlign::Left;
    float rounding = 0.0f; // Quad: corner radius in pixels (axis-aligned quads only)
    float thickness = 0.0f; // Circle: 0 = filled; otherwise ring width

    glm::vec2 min() const;
    glm::vec2 max() const;
};

} // namespace platform
