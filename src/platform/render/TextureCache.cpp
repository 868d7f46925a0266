#include "platform/render/TextureCache.hpp"

#include <algorithm>

namespace platform {

namespace {

// The next smaller mipmap level: each texel the mean of the (up to) four beneath it.
std::vector<std::uint8_t> halve(const std::vector<std::uint8_t>& src, int w, int h, int& outW, int& outH) {
    outW = std::max(w / 2, 1);
    outH = std::max(h / 2, 1);
    std::vector<std::uint8_t> out(std::size_t(outW) * std::size_t(outH) * 4);
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x)
            for (int k = 0; k < 4; ++k) {
                const int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
                const int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
                auto at = [&](int px, int py) { return int(src[(std::size_t(py) * std::size_t(w) + std::size_t(px)) * 4 + std::size_t(k)]); };
                out[(std::size_t(y) * std::size_t(outW) + std::size_t(x)) * 4 + std::size_t(k)] =
                    std::uint8_t((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
            }
    return out;
}

// A tiled texture repeats, and reads the one nearer mipmap level (half the texel reads of
// blending two, for detail laid over much of the screen); others clamp and blend levels.
void sampling(bool tiled) {
    const GLint wrap = tiled ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, tiled ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
}

} // namespace

GLuint TextureCache::get(TextureId id, bool tiled) {
    // What is uploaded is looked up without the pixels: a texture painted on first use has
    // let go of them since.
    const TextureData* known = Textures::peek(id);
    if (!known) return 0;
    if (auto it = entries_.find(id); it != entries_.end() && it->second.texture && it->second.version == known->version) {
        Entry& e = it->second;
        if (e.tiled != tiled) {
            glBindTexture(GL_TEXTURE_2D, e.texture.get());
            sampling(tiled);
            e.tiled = tiled;
        }
        return e.texture.get();
    }
    const TextureData* data = Textures::get(id);
    if (!data || data->width <= 0 || data->height <= 0 ||
        data->rgba.size() < std::size_t(data->width) * std::size_t(data->height) * 4)
        return 0;
    Entry& e = entries_[id];
    if (!e.texture) e.texture = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, e.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The mipmaps are made here rather than by glGenerateMipmap: a software GL draws those
    // with shaders it must first compile, some 50 ms on the first frame that shows a texture.
    int w = data->width, h = data->height, level = 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data->rgba.data());
    for (std::vector<std::uint8_t> pixels = data->rgba; w > 1 || h > 1;) {
        int nw = 0, nh = 0;
        pixels = halve(pixels, w, h, nw, nh);
        w = nw;
        h = nh;
        glTexImage2D(GL_TEXTURE_2D, ++level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    sampling(tiled);
    e.tiled = tiled;
    e.version = data->version;
    Textures::release(id);
    return e.texture.get();
}

} // namespace platform
