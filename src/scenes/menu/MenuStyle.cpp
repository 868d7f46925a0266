/*
 * Builds the menus' interface pieces out of engine objects: canvases, groups, images, labels,
 * cards, buttons, the loading screen, and the camera and sound objects beside them. The larger
 * builders are composed from the smaller ones, with shadows and backings created before what lies
 * over them. Most functions return the new object or its main component so that the caller can add
 * to it or adjust it. Textures come from the menu art by name or size.
 */
#include "scenes/menu/MenuStyle.hpp"

#include "menus/SoundManager.hpp"
#include "platform/Audio.hpp"
#include "platform/Rendering.hpp"
#include "scenes/menu/LoadingBar.hpp"
#include "scenes/menu/MenuArt.hpp"
#include "scenes/menu/UiClickSound.hpp"

namespace game::menu {
using namespace platform;

namespace {

RectTransform* place(GameObject* o, const Place& p) {
    auto* rt = o->addComponent<RectTransform>();
    rt->at(p.pos, p.size, p.anchor);
    return rt;
}

} // namespace

GameObject* canvas(Engine& engine, const std::string& name, int sortOrder) {
    auto* o = engine.createObject(name);
    auto* c = o->addComponent<Canvas>();
    c->sortOrder = sortOrder;
    o->addComponent<RectTransform>()->fill();
    return o;
}

GameObject* group(GameObject* parent, const std::string& name, const Place& p) {
    auto* o = parent->engine().createObject(name, parent);
    place(o, p);
    return o;
}

// Fills its parent, unlike group(), which takes a fixed place and size.
GameObject* fullGroup(GameObject* parent, const std::string& name) {
    auto* o = parent->engine().createObject(name, parent);
    o->addComponent<RectTransform>()->fill();
    return o;
}

GameObject* image(GameObject* parent, const std::string& name, TextureId texture, glm::vec4 color, const Place& p,
                  bool blocks) {
    auto* o = group(parent, name, p);
    auto* img = o->addComponent<Image>();
    img->texture = texture;
    img->color = color;
    // With blocks set, the image takes part in pointer hits; decorative images leave it off.
    img->raycastTarget = blocks;
    return o;
}

GameObject* fullImage(GameObject* parent, const std::string& name, TextureId texture, glm::vec4 color, bool blocks) {
    auto* o = fullGroup(parent, name);
    auto* img = o->addComponent<Image>();
    img->texture = texture;
    img->color = color;
    img->raycastTarget = blocks;
    return o;
}

Text* label(GameObject* parent, const std::string& name, const std::string& text, float fontSize, glm::vec4 color,
            const Place& p, TextAlign align) {
    auto* t = group(parent, name, p)->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->align = align;
    return t;
}

Text* title(GameObject* parent, const std::string& name, const std::string& text, float fontSize, glm::vec4 color,
            const Place& p, TextAlign align) {
    // The shadow's offset grows with the font but is at least 2 units: 2.4 at size 40, 2 at size
    // 30.
    const float drop = std::max(2.0f, fontSize * 0.06f);
    label(parent, name + "Shadow", text, fontSize, {0, 0, 0, 0.45f}, at(p.anchor, p.pos + glm::vec2(drop), p.size), align);
    return label(parent, name, text, fontSize, color, p, align);
}

GameObject* card(GameObject* parent, const std::string& name, const std::string& heading, const Place& p, glm::vec4 headColor) {
    // The shadow is a sibling of the card, 10 units lower, and so is not inside the returned
    // object.
    image(parent, name + "Shadow", cardFace(p.size), {0, 0, 0, 0.35f}, at(p.anchor, p.pos + glm::vec2(0, 10), p.size));
    auto* o = image(parent, name, cardFace(p.size), palette::cream, p, true);
    // The header is 40 units narrower than the card, which leaves 20 on either side, and the
    // heading below uses the same rectangle.
    image(o, "Header", buttonFace({p.size.x - 40, 78}, 20), headColor, at({0.5f, 0.0f}, {0, 20}, {p.size.x - 40, 78}));
    title(o, "Heading", heading, 40, palette::white, at({0.5f, 0.0f}, {0, 20}, {p.size.x - 40, 78}));
    return o;
}

namespace {

// Adds the face, the optional icon and the optional caption, then the Button itself; binding a
// handler is left to the callers.
Button* decorate(GameObject* o, const ButtonStyle& s, const Place& p) {
    auto* img = o->addComponent<Image>();
    img->texture = s.round ? art("disc") : buttonFace(p.size, s.rounding);
    img->color = s.color;
    // An icon alone is centred; with a caption it moves to the left edge and the text takes the
    // rest. On a 300 by 100 button the icon is 62 units wide, set in by 18, and the text gets the
    // 230 units after the first 70.
    const bool both = !s.icon.empty() && !s.text.empty();
    if (!s.icon.empty()) {
        const float side = std::min(p.size.x, p.size.y) * (both ? 0.62f : 0.6f);
        const glm::vec2 iconAt = both ? glm::vec2(p.size.y * 0.18f, 0) : glm::vec2(0);
        const glm::vec2 anchor = both ? glm::vec2(0.0f, 0.5f) : glm::vec2(0.5f);
        image(o, "Icon", art(s.icon), s.iconColor, at(anchor, iconAt, {side, side}));
    }
    if (!s.text.empty()) {
        const float left = both ? p.size.y * 0.7f : 0.0f;
        // Moving the centre by half of left while narrowing by left keeps the right edge where it
        // was. The extra (2, 3) is the shadow's offset, taken off again for the caption itself.
        Place tp = at({0.5f, 0.5f}, {left * 0.5f + 2, 3}, {p.size.x - left, p.size.y});
        label(o, "CaptionShadow", s.text, s.fontSize, {0, 0, 0, 0.35f}, tp);
        tp.pos -= glm::vec2(2, 3);
        label(o, "Caption", s.text, s.fontSize, palette::white, tp);
    }
    return o->addComponent<Button>();
}

} // namespace

Button* button(GameObject* parent, const std::string& name, Component* target, const std::string& handler,
               const ButtonStyle& style, const Place& p) {
    auto* b = decorate(group(parent, name, p), style, p);
    b->bind(target, handler);
    return b;
}

// Same as the button above, but the handler is bound together with a fixed number, so several
// buttons can share one handler.
Button* button(GameObject* parent, const std::string& name, Component* target, const std::string& handler, int argument,
               const ButtonStyle& style, const Place& p) {
    auto* b = decorate(group(parent, name, p), style, p);
    b->bind(target, handler, argument);
    return b;
}

GameObject* loadingScreen(GameObject* parent, float seconds, const std::string& tip) {
    auto* screen = fullGroup(parent, "LoadingScreen");
    // The backdrop blocks pointer hits, so the screen takes them while it is shown.
    fullImage(screen, "Landscape", art("menu_bg"), palette::white, true);
    fullImage(screen, "Shade", 0, {0, 0, 0, 0.25f});
    image(screen, "Logo", art("logo"), palette::white, centered({0, -100}, {440, 258}));
    image(screen, "Band", 0, {0, 0, 0, 0.45f}, at({0.5f, 1.0f}, {0, 0}, {4000, 210}));
    auto* bar = screen->addComponent<LoadingBar>();
    bar->seconds = seconds;
    bar->fullWidth = 640;
    image(screen, "Track", buttonFace({660, 40}, 20), {0.12f, 0.10f, 0.08f, 0.85f}, at({0.5f, 1.0f}, {0, -120}, {660, 40}));
    // Starts as wide as it is high, the least width LoadingBar gives it. The track spans -330 to
    // 330, so a left end at -320 and a full width of 640 leave 10 units at both ends; the 7 units
    // of extra height centre it vertically.
    auto* fill = image(screen, "Fill", buttonFace({640, 26}, 13), palette::yellow, at({0.5f, 1.0f}, {-320, -127}, {26, 26}));
    auto* rt = fill->getComponent<RectTransform>();
    rt->pivot = {0.0f, 1.0f}; // grows to the right from the track's left end
    bar->fill = rt;
    bar->caption = title(screen, "Progress", "Loading... 0%", 30, palette::white, at({0.5f, 1.0f}, {0, -170}, {600, 40}));
    title(screen, "Tip", tip, 26, palette::cream, at({0.5f, 1.0f}, {0, -60}, {1100, 40}));
    // Handed over switched off. Switching it on restarts the bar, since LoadingBar resets its
    // clock when enabled.
    screen->setActive(false);
    return screen;
}

// For scenes made of interface alone: the camera draws no sky and clears to one colour.
void flatCamera(Engine& engine, glm::vec4 clear) {
    auto* cam = engine.createObject("Main Camera")->addComponent<Camera>();
    cam->drawSky = false;
    cam->clearColor = clear;
}

void clickSource(Engine& engine) {
    auto* o = engine.createObject("Click");
    o->addComponent<AudioSource>();
    o->addComponent<UiClickSound>();
}

GameObject* menuMusic(Engine& engine, const std::string& name, bool active) {
    auto* o = engine.createObject(name);
    o->tag = SoundManager::musicTag;
    // Set before the components are added, so with active false they join an object that is
    // already switched off.
    o->setActive(active);
    o->addComponent<SoundManager>();
    auto* src = o->addComponent<AudioSource>();
    src->clip = Audio::clip("menu_music");
    src->loop = true;
    src->volume = 0.7f;
    src->playOnAwake = true;
    return o;
}

} // namespace game::menu
