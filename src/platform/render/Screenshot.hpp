#pragma once
// Reading the frame back and saving it as PNG.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The bound framebuffer's pixels, RGBA8, top row first.
std::vector<std::uint8_t> readPixels(int width, int height);
// False with a reason when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error);
// dir/screenshot-NNNN.png with the first number not taken yet.
std::string nextScreenshotPath(const std::string& dir);

} // namespace platform
