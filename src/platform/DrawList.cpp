/*
 * Turns simple shapes into DrawCmd entries and appends them to cmds, so the order of calls is the
 * order of drawing. Each shape is reduced to four corners; rect goes through quad, while text and
 * circle fill a command of their own.
 */
#include "platform/DrawList.hpp"

namespace platform {

void DrawList::quad(const std::array<glm::vec2, 4>& corners, glm::vec4 color, TextureId tex) {
    DrawCmd c;
    c.corners = corners;
    c.color = color;
    c.texture = tex;
    cmds.push_back(std::move(c));
}

void DrawList::rect(glm::vec2 p, glm::vec2 s, glm::vec4 color, TextureId tex, float rounding) {
    quad({p, {p.x + s.x, p.y}, p + s, {p.x, p.y + s.y}}, color, tex);
    // quad has just appended this command, so back() is the one to round.
    cmds.back().rounding = rounding;
}

void DrawList::text(glm::vec2 p, glm::vec2 s, const std::string& str, float fontPx, glm::vec4 color, TextAlign align) {
    DrawCmd c;
    c.kind = DrawKind::Text;
    c.corners = {p, {p.x + s.x, p.y}, p + s, {p.x, p.y + s.y}};
    c.color = color;
    c.text = str;
    c.fontPx = fontPx;
    c.align = align;
    cmds.push_back(std::move(c));
}

void DrawList::circle(glm::vec2 center, float radius, glm::vec4 color, float thickness) {
    DrawCmd c;
    c.kind = DrawKind::Circle;
    // The square around the circle: centre (100, 50) and radius 10 give (90, 40), (110, 40), (110,
    // 60), (90, 60).
    c.corners = {center - radius, glm::vec2{center.x + radius, center.y - radius}, center + radius,
                 glm::vec2{center.x - radius, center.y + radius}};
    c.color = color;
    c.thickness = thickness;
    cmds.push_back(std::move(c));
}

} // namespace platform
