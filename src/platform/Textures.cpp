/*
 * Keeps textures in a list where the id is the position plus one, which leaves 0 free for "none".
 * Nothing here removes an entry, so ids stay good while the same Platform is current. Pixels are
 * either given at creation or painted by get() and dropped by release().
 */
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
        // A known name keeps its id, so its holders get the new picture. Clearing paint makes
        // release() keep the pixels given here.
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
    // create() must come first, as it clears the painter of an existing texture.
    const TextureId id = create(name, w, h, {});
    textures().items[id - 1].paint = std::move(paint);
    return id;
}

TextureId Textures::find(const std::string& name) {
    auto& s = textures();
    auto it = s.byName.find(name);
    return it == s.byName.end() ? 0 : it->second;
}

namespace {
TextureData* item(TextureId id) {
    auto& s = textures();
    return id == 0 || id > s.items.size() ? nullptr : &s.items[id - 1];
}
} // namespace

const TextureData* Textures::get(TextureId id) {
    TextureData* d = item(id);
    // An empty result leaves rgba empty, so the next get() paints again. Painting does not change
    // the version.
    if (d && d->paint && d->rgba.empty()) d->rgba = d->paint();
    return d;
}

const TextureData* Textures::peek(TextureId id) { return item(id); }

void Textures::release(TextureId id) {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    if (TextureData* d = item(id); d && d->paint) std::vector<std::uint8_t>().swap(d->rgba);
}

std::size_t Textures::count() { return textures().items.size(); }

} // namespace platform
