#include "platform/Textures.hpp"

#include "platform/Platform.hpp"

namespace platform {

namespace {
TextureStore& textures() { return Platform::current().textures; }
} // namespace

TextureId Textures::create(const std::string& name, int w, int h, std::vector<std::uint8_t> rgba) {
    auto& s = textures();
    auto it = s.byName.find(name);
    if (it != s.byName.end()) {
        TextureData& d = s.items[it->second - 1];
        d.width = w;
        d.height = h;
        d.rgba = std::move(rgba);
        d.paint = nullptr;
        ++d.version;
        return it->second;
    }
    s.items.push_back(TextureData{w, h, std::move(rgba), 1, nullptr});
    const TextureId id = TextureId(s.items.size());
    s.byName[name] = id;
    return id;
}

TextureId Textures::createLazy(const std::string& name, int w, int h, std::function<std::vector<std::uint8_t>()> paint) {
    const TextureId id = create(name, w, h, {});
    textures().items[id - 1].paint = std::move(paint);
    return id;
}

TextureId Textures::find(const std::string& name) {
    auto& s = textures();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? 0 : it->second;
}

const TextureData* Textures::get(TextureId id) {
    auto& s = textures();
    if (id == 0 || id > s.items.size()) return nullptr;
    TextureData& d = s.items[id - 1];
    if (d.paint) {
        d.rgba = d.paint();
        if (!d.rgba.empty()) d.paint = nullptr;
    }
    return &d;
}

std::size_t Textures::count() { return textures().items.size(); }

} // namespace platform
