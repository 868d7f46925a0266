#pragma once
// GPU copies of the game's textures (platform::Textures), uploaded when first drawn and
// again whenever their pixels change.
#include "platform/Textures.hpp"
#include "platform/render/Gl.hpp"

#include <unordered_map>

namespace platform {

class TextureCache {
public:
    // The GL texture for a game texture, or 0 when the id names none. `tiled`: laid over a
    // surface, repeating, and read from one mipmap level; else clamped at its edges.
    GLuint get(TextureId id, bool tiled = false);
    void clear() { entries_.clear(); }

private:
    struct Entry {
        gl::Texture texture;
        std::uint32_t version = 0;
        bool tiled = false;
    };
    std::unordered_map<TextureId, Entry> entries_;
};

} // namespace platform
