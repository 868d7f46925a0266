/*
 * Copies the bound framebuffer into memory, flipped into the row order writePng hands to the PNG
 * encoder, and finds a free numbered file name for it.
 */
#include "platform/render/Screenshot.hpp"

#include "platform/render/Gl.hpp"

#include <stb_image_write.h> // implemented in Debian's libstb

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace platform {

std::vector<std::uint8_t> readPixels(int width, int height) {
    std::vector<std::uint8_t> bottomUp(std::size_t(width) * std::size_t(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    const std::size_t row = std::size_t(width) * 4;
    // GL returns the bottom row first, so with height 3 output row 0 comes from input row 2.
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[std::size_t(y) * row], &bottomUp[std::size_t(height - 1 - y) * row], row);
    for (std::size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255; // the screen has no see-through
    return topDown;
}

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string& error) {
    // A short buffer would make the encoder read past its end: 2 by 2 pixels need 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * std::size_t(height) * 4) {
        error = "no frame to save";
        return false;
    }
    // Cleared so that an errno left by an earlier call is not reported as the reason.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        error = "cannot write " + path + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    }
    return true;
}

std::string nextScreenshotPath(const std::string& dir) {
    const std::string base = dir.empty() ? std::string(".") : dir;
    for (int n = 1;; ++n) {
        // Four digits are a minimum: 10000 prints in full, and the largest int still fits.
        char name[32];
        std::snprintf(name, sizeof name, "/screenshot-%04d.png", n);
        struct stat st {};
        if (::stat((base + name).c_str(), &st) != 0) return base + name;
    }
}

} // namespace platform
