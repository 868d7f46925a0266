#include "platform/render/TextureCache.hpp"

namespace platform {

GLuint TextureCache::get(TextureId id) {
    const TextureData* data = Textures::get(id);
    if (!data || data->width <= 0 || data->height <= 0 ||
        data->rgba.size() < std::size_t(data->width) * std::size_t(data->height) * 4)
        return 0;
    Entry& e = entries_[id];
    if (e.texture && e.version == data->version) return e.texture.get();
    if (!e.texture) e.texture = gl::makeTexture();
    glBindTexture(GL_TEXTURE_2D, e.texture.get());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, data->width, data->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, data->rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    e.version = data->version;
    return e.texture.get();
}

} // namespace platform
