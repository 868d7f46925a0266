#pragma once
// A PNG read back for pixel checks: RGBA, colours as 0..1, coordinates from the top left.
#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    static Picture load(const std::string& path); // empty (0x0) when the file cannot be read
    glm::vec3 at(int x, int y) const;             // clamped to the picture
    glm::vec3 at(glm::vec2 p) const { return at(int(p.x), int(p.y)); }
};

} // namespace testing_support
