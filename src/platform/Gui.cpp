/*
 * Turns drawing calls into a draw list, mapping positions through the current matrix. In the
 * layout pass the drawing calls return at once; in the repaint pass they fill current_. endPass
 * then swaps the finished list into kept_, so drawn() shows a complete pass while the next one is
 * being filled.
 */
#include "platform/Gui.hpp"

#include "platform/Engine.hpp"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace platform {

void Gui::rotateAroundPivot(float degrees, glm::vec2 pivot) {
    const float r = glm::radians(degrees);
    const float c = std::cos(r), s = std::sin(r);
    // Column-major: translate(pivot) * rotate * translate(-pivot), applied before the current matrix.
    glm::mat3 t1(1.0f), rot(1.0f), t2(1.0f);
    t1[2] = glm::vec3(pivot, 1.0f);
    t2[2] = glm::vec3(-pivot, 1.0f);
    rot[0] = glm::vec3(c, s, 0.0f);
    rot[1] = glm::vec3(-s, c, 0.0f);
    // The rotation multiplies from the left, so a point goes through the existing matrix first and
    // pivot is in the resulting pixels. Starting from identity, 90 degrees around (10, 10) takes
    // (20, 10) to (10, 20).
    matrix_ = t1 * rot * t2 * matrix_;
}

glm::vec2 Gui::apply(glm::vec2 p) const {
    const glm::vec3 q = matrix_ * glm::vec3(p, 1.0f);
    return {q.x, q.y};
}

void Gui::drawTexture(const Rect& r, TextureId tex, glm::vec4 tint) {
    if (pass_ != GuiPass::Repaint) return;
    current_.quad({apply({r.x, r.y}), apply({r.x + r.width, r.y}), apply({r.x + r.width, r.y + r.height}),
                   apply({r.x, r.y + r.height})},
                  tint, tex);
}

void Gui::drawRect(const Rect& r, glm::vec4 color, float rounding) {
    if (pass_ != GuiPass::Repaint) return;
    current_.quad({apply({r.x, r.y}), apply({r.x + r.width, r.y}), apply({r.x + r.width, r.y + r.height}),
                   apply({r.x, r.y + r.height})},
                  color);
    current_.cmds.back().rounding = rounding;
}

void Gui::label(const Rect& r, const std::string& text, float fontPx, glm::vec4 color, TextAlign align) {
    if (pass_ != GuiPass::Repaint) return;
    // Only the top left corner is mapped; the box keeps its size and does not turn.
    const glm::vec2 p = apply({r.x, r.y});
    current_.text(p, {r.width, r.height}, text, fontPx, color, align);
}

void Gui::circle(glm::vec2 center, float radius, glm::vec4 color, float thickness) {
    if (pass_ != GuiPass::Repaint) return;
    // The matrix moves the centre but does not scale the radius.
    current_.circle(apply(center), radius, color, thickness);
}

void Gui::beginPass(GuiPass p) {
    pass_ = p;
    matrix_ = glm::mat3(1.0f);
    if (p == GuiPass::Repaint) current_.clear();
}

void Gui::endPass() {
    if (pass_ == GuiPass::Repaint) std::swap(current_, kept_);
    matrix_ = glm::mat3(1.0f);
}

Gui& Gui::current() { return Engine::current().gui(); }

} // namespace platform
