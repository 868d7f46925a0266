#pragma once
// What one 2D layer asks the renderer to draw, in order (later commands on top). Headless
// runs keep the lists for tests.
#include "platform/DrawCmd.hpp"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <functional>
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
