#pragma once
// The immediate-mode GUI that components draw into from onGui(). Every frame has two passes,
// layout then repaint; only the repaint pass's drawing is kept, so onGui must be idempotent.
// Coordinates are GUI pixels: origin top left, y down.
#include "platform/DrawList.hpp"

#include <glm/glm.hpp>

namespace platform {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // Left and top edges inclusive, right and bottom edges exclusive.
    bool contains(glm::vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

enum class GuiPass { Layout, Repaint };

class Gui {
public:
    // The current engine's GUI: what onGui() draws into.
    static Gui& current();

    GuiPass pass() const { return pass_; }
    glm::mat3 matrix() const { return matrix_; }
    void setMatrix(const glm::mat3& m) { matrix_ = m; }
    void rotateAroundPivot(float degrees, glm::vec2 pivot); // positive turns clockwise on screen
    void drawTexture(const Rect& r, TextureId tex, glm::vec4 tint = glm::vec4(1.0f));
    void drawRect(const Rect& r, glm::vec4 color, float rounding = 0);
    void label(const Rect& r, const std::string& text, float fontPx, glm::vec4 color,
               TextAlign align = TextAlign::Center);
    void circle(glm::vec2 center, float radius, glm::vec4 color, float thickness = 0);

    const DrawList& drawn() const { return kept_; } // the last repaint pass

    // Engine side.
    void beginPass(GuiPass p);
    void endPass();

private:
    glm::vec2 apply(glm::vec2 p) const;
    GuiPass pass_ = GuiPass::Repaint;
    glm::mat3 matrix_{1.0f};
    DrawList current_, kept_;
};

} // namespace platform
