/*
 * Decodes an image file into rows of RGBA bytes and reads single pixels from it as colours.
 */
#include "support/Picture.hpp"

#include <stb/stb_image.h>

#include <algorithm>

namespace testing_support {

Picture Picture::load(const std::string& path) {
    Picture pic;
    int channels = 0;
    // The 4 asks for RGBA whatever the file holds, so the size below never depends on channels.
    std::uint8_t* data = stbi_load(path.c_str(), &pic.width, &pic.height, &channels, 4);
    if (!data) return Picture{};
    pic.rgba.assign(data, data + std::size_t(pic.width) * std::size_t(pic.height) * 4);
    stbi_image_free(data);
    return pic;
}

glm::vec3 Picture::at(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    // In a picture 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p = &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

} // namespace testing_support
