#pragma once
// Textures made by the game (procedural pictures: wheel, icons, logo), found by name and kept
// as RGBA8 pixels; the renderer uploads each when first drawn and again when they change. A
// texture painted on first use lets go of its pixels once the renderer has them, and paints
// them again if they are asked for.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using TextureId = std::uint32_t; // 0 = none (plain colour)

struct TextureData {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    std::uint32_t version = 1; // bumped when the pixels change
    // Set for a texture made on first use: paints rgba whenever get() hands it out without
    // pixels (the first time, and again after release). No pixels back means not ready yet
    // (painted on a worker): the texture is drawn as missing and asked again next time.
    std::function<std::vector<std::uint8_t>()> paint;
};

class Textures {
public:
    static TextureId create(const std::string& name, int w, int h, std::vector<std::uint8_t> rgba);
    // The same, with pixels painted only when the texture is first drawn or read (a start-up
    // need not paint what the first screens never show, and headless runs paint nothing).
    static TextureId createLazy(const std::string& name, int w, int h, std::function<std::vector<std::uint8_t>()> paint);
    static TextureId find(const std::string& name);
    static const TextureData* get(TextureId id);
    // The texture as it stands, painting nothing (its size and version; no pixels until
    // painted or after release).
    static const TextureData* peek(TextureId id);
    // For a texture painted on first use: drops its pixels (the renderer holds its own copy).
    // Pixels given with create() are kept, as nothing could paint them again.
    static void release(TextureId id);
    static std::size_t count();
};

} // namespace platform
