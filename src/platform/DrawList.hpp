#pragma once
// What the 2D layers (retained UI, immediate-mode GUI, ad creatives, busy spinner) ask the
// renderer to draw: quads with four corners in GUI pixels (origin top left, y down), so that
// rotated images need nothing special. Headless runs keep the records for tests.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using TextureId = std::uint32_t; // 0 = none (plain colour)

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

struct DrawList {
    std::vector<DrawCmd> cmds;
    void clear() { cmds.clear(); }
    void quad(const std::array<glm::vec2, 4>& corners, glm::vec4 color, TextureId tex = 0);
    void rect(glm::vec2 pos, glm::vec2 size, glm::vec4 color, TextureId tex = 0, float rounding = 0);
    void text(glm::vec2 pos, glm::vec2 size, const std::string& s, float fontPx, glm::vec4 color,
              TextAlign align = TextAlign::Center);
    void circle(glm::vec2 center, float radius, glm::vec4 color, float thickness = 0);
};

// Textures made by the game (procedural pictures: wheel, icons, logo). Pixels are RGBA8.
struct TextureData {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint32_t version = 1; // bumped when the pixels change
    // Set for a texture made on first use: paints rgba the first time get() hands it out.
    std::function<std::vector<std::uint8_t>()> paint;
};

class Textures {
public:
    static TextureId create(const std::string& name, int w, int h, std::vector<std::uint8_t> rgba);
    // The same, with pixels painted only when the texture is first drawn or read (a start-up
    // need not paint what the first screens never show, and headless runs paint nothing).
    static TextureId createLazy(const std::string& name, int w, int h, std::function<std::vector<std::uint8_t>()> paint);
    static TextureId find(const std::string& name);
    static const TextureData* get(TextureId id);
    static std::size_t count();
};

} // namespace platform
