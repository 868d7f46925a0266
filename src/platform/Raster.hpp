#pragma once
// A small software canvas for procedural pictures (menu art, the driving controls' icons):
// shapes given as signed distance functions (negative inside, in pixels) are blended with
// anti-aliased edges.
#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::raster {

// A shape: its signed distance and the box outside which it is surely empty.
struct Sdf {
    std::function<float(glm::vec2)> distance;
    glm::vec2 lo{-1e9f}, hi{1e9f};
    float operator()(glm::vec2 p) const { return distance(p); }
};

class Raster {
public:
    Raster(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }

    // Paints colour where the shape is (alpha blending over what is there).
    void fill(const Sdf& shape, glm::vec4 color);
    // Paints a colour that varies over the picture (gradients, textures).
    void fill(const Sdf& shape, const std::function<glm::vec4(glm::vec2)>& color);
    // Makes the shape transparent again (cut-outs).
    void erase(const Sdf& shape);
    std::vector<std::uint8_t> rgba() const;

private:
    int w_, h_;
    std::vector<glm::vec4> px_; // premultiplied
};

// Shapes (distances in pixels; points in pixel coordinates, y down).
Sdf circle(glm::vec2 c, float r);
Sdf ring(glm::vec2 c, float r, float thickness);
Sdf box(glm::vec2 c, glm::vec2 half, float rounding = 0.0f);
Sdf segment(glm::vec2 a, glm::vec2 b, float thickness);
Sdf polygon(std::vector<glm::vec2> points);
// Part of a ring between two angles (radians, 0 = +x, growing clockwise on screen).
Sdf arc(glm::vec2 c, float r, float thickness, float fromAngle, float toAngle);
Sdf subtract(Sdf a, Sdf b);
Sdf everywhere();

glm::vec4 rgb(int hex, float alpha = 1.0f);

} // namespace platform::raster
