/*
 * Lays out, draws and hit-tests the UI straight from the object tree. Rectangles are worked out
 * afresh from their parents on each request, and drawing, hit testing, button lookup and cover
 * checks share one walk: collect orders the outermost canvases, then visit goes through each tree
 * parent first. That common order is what makes the last match the topmost. Input arrives through
 * afterInput, which turns touches and mouse events into presses; a press is remembered with its
 * pointer until the release decides whether it was a click.
 */
#include "platform/Ui.hpp"

#include "platform/Input.hpp"
#include "platform/Log.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Every Canvas alive, in address order: the UI finds its canvases from here each frame, not
// by looking through the thousands of scene objects.
// Never destroyed: an engine that outlives it (one held in a static, say) still takes its
// canvases off it when it goes.
std::vector<const Component*>& liveCanvases() {
    static auto* all = new std::vector<const Component*>;
    return *all;
}

} // namespace

Canvas::Canvas() {
    auto& all = liveCanvases();
    // Inserting at the lower bound keeps the list sorted, which the destructor's binary search
    // relies on.
    all.insert(std::lower_bound(all.begin(), all.end(), this), this);
}

Canvas::~Canvas() {
    auto& all = liveCanvases();
    if (auto it = std::lower_bound(all.begin(), all.end(), this); it != all.end() && *it == this) all.erase(it);
}

float Canvas::scale() const {
    const float w = float(Screen::width()) / referenceResolution.x;
    const float h = float(Screen::height()) / referenceResolution.y;
    // A screen or reference without a usable size would break the logarithms below, so it counts
    // as unscaled.
    if (w <= 0.0f || h <= 0.0f) return 1.0f;
    // Blending the logarithms makes opposite stretches cancel: 2560x360 against 1280x720 gives
    // ratios 2 and 0.5, logarithms 1 and -1, and at an even match a scale of 1, where a plain
    // average would give 1.25.
    return std::exp2(std::log2(w) * (1.0f - matchWidthOrHeight) + std::log2(h) * matchWidthOrHeight);
}

RectTransform& RectTransform::anchor(glm::vec2 min, glm::vec2 max) {
    anchorMin = min;
    anchorMax = max;
    return *this;
}

RectTransform& RectTransform::at(glm::vec2 pos, glm::vec2 size, glm::vec2 anchorPoint) {
    // With both anchors on one point the span is zero, so sizeDelta is the whole size. The pivot
    // sits at the same fraction: anchorPoint (1,1) with pos (-10,-10) leaves a gap of 10 units to
    // the parent's right and bottom edges.
    anchorMin = anchorMax = anchorPoint;
    pivot = anchorPoint;
    anchoredPosition = pos;
    sizeDelta = size;
    return *this;
}

RectTransform& RectTransform::fill(float margin) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {0, 0};
    // The anchors already span the parent, so the size is a correction: margin 20 in a parent 1280
    // units wide gives 1280 - 40 = 1240, centred.
    sizeDelta = {-2 * margin, -2 * margin};
    return *this;
}

Canvas* RectTransform::canvas() const {
    for (GameObject* o = &gameObject(); o; o = o->parent())
        if (auto* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

namespace {

Rect parentRect(const GameObject& self) {
    // A canvas, or an object without a parent, is laid out against the whole screen. A parent that
    // has no RectTransform is passed over in favour of its own surroundings.
    if (self.getComponent<Canvas>() || !self.parent())
        return Rect{0, 0, float(Screen::width()), float(Screen::height())};
    if (auto* rt = self.parent()->getComponent<RectTransform>()) return rt->pixelRect();
    return parentRect(*self.parent());
}

glm::vec2 rotateAbout(glm::vec2 p, glm::vec2 pivot, float ccwDegrees) {
    // y points down, so a counter-clockwise turn on screen is a negative angle here.
    const float r = glm::radians(-ccwDegrees);
    const float c = std::cos(r), s = std::sin(r);
    const glm::vec2 d = p - pivot;
    return pivot + glm::vec2(c * d.x - s * d.y, s * d.x + c * d.y);
}

} // namespace

// Anchors are fractions of the parent's pixel rectangle, while sizeDelta and anchoredPosition are
// canvas units and need the scale. In a 1280x720 parent at scale 1, with anchors and pivot at 0.5,
// position (0,100) and size (200,50), the pivot point is (640,460) and the top left corner
// (540,435).
Rect RectTransform::pixelRect() const {
    if (gameObject().getComponent<Canvas>()) return Rect{0, 0, float(Screen::width()), float(Screen::height())};
    const Canvas* cv = canvas();
    const float s = cv ? cv->scale() : 1.0f;
    const Rect p = parentRect(gameObject());
    const glm::vec2 ppos{p.x, p.y}, psize{p.width, p.height};
    const glm::vec2 amin = ppos + anchorMin * psize, amax = ppos + anchorMax * psize;
    const glm::vec2 size = (amax - amin) + sizeDelta * s;
    const glm::vec2 pivotPoint = amin + (amax - amin) * pivot + anchoredPosition * s;
    const glm::vec2 pos = pivotPoint - size * pivot;
    return Rect{pos.x, pos.y, size.x, size.y};
}

std::array<glm::vec2, 4> RectTransform::pixelCorners() const {
    const Rect r = pixelRect();
    std::array<glm::vec2, 4> c = {glm::vec2{r.x, r.y}, glm::vec2{r.x + r.width, r.y},
                                  glm::vec2{r.x + r.width, r.y + r.height}, glm::vec2{r.x, r.y + r.height}};
    // Turns are applied from the object outwards. Each pivot comes from the unrotated layout, so
    // an inner turn must be done before an outer one moves that pivot. A canvas's own rotationZ is
    // ignored.
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        const auto* rt = o->getComponent<RectTransform>();
        if (!rt || rt->rotationZ == 0.0f || o->getComponent<Canvas>()) continue;
        const Rect orr = rt->pixelRect();
        const glm::vec2 pv{orr.x + orr.width * rt->pivot.x, orr.y + orr.height * rt->pivot.y};
        for (auto& p : c) p = rotateAbout(p, pv, rt->rotationZ);
    }
    return c;
}

bool RectTransform::containsPixel(glm::vec2 q) const {
    const auto c = pixelCorners();
    // Convex quad: the point lies on the same side of all four edges.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = c[i], b = c[(i + 1) % 4];
        const float cross = (b.x - a.x) * (q.y - a.y) - (b.y - a.y) * (q.x - a.x);
        const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
        // Zero means the point is on the line through this edge, which settles nothing; the other
        // edges decide.
        if (s == 0) continue;
        if (sign == 0) sign = s;
        else if (s != sign) return false;
    }
    // Keep the right and bottom edges out for unrotated rectangles.
    if (rotationZ == 0.0f) {
        const Rect r = pixelRect();
        return r.contains(q);
    }
    return true;
}

glm::vec2 Button::tapPoint() const {
    glm::vec2 centre{0.0f};
    for (const glm::vec2& corner : gameObject().getComponent<RectTransform>()->pixelCorners()) centre += corner * 0.25f;
    return centre;
}

void Button::bind(Component* target, std::string handler) {
    target_ = target;
    handler_ = std::move(handler);
    // Without the reset, click would still pass the integer of an earlier binding.
    argument_.reset();
}

void Button::bind(Component* target, std::string handler, int argument) {
    target_ = target;
    handler_ = std::move(handler);
    argument_ = argument;
}

// The function is what click runs; the handler name given with it is what findButton matches.
void Button::bind(std::function<void()> fn, std::string handler) {
    fn_ = std::move(fn);
    handler_ = std::move(handler);
}

void Button::click() {
    if (!interactable) return;
    if (fn_) {
        fn_();
        return;
    }
    if (Component* t = target_.get()) {
        const bool found = argument_ ? t->call(handler_, *argument_) : t->call(handler_);
        if (!found)
            Debug::logError("Button " + gameObject().name + ": no handler " + handler_ + " on " + t->name());
    }
}

UiSystem* UiSystem::get() { return Engine::current().system<UiSystem>(); }

void UiSystem::collect(std::vector<std::pair<int, GameObject*>>& roots) const {
    // Canvases inside canvases are drawn and hit as part of the outer one.
    auto nested = [](const GameObject& o) {
        for (const GameObject* up = o.parent(); up; up = up->parent())
            if (up->getComponent<Canvas>()) return true;
        return false;
    };
    // The objects holding a live canvas of this engine, found from the few canvases rather
    // than from the thousands of objects; then taken in the engine's order.
    Engine& engine = Engine::current();
    std::vector<const GameObject*> holders;
    for (const Component* c : liveCanvases())
        if (c->isActiveAndEnabled() && &c->gameObject().engine() == &engine) holders.push_back(&c->gameObject());
    if (holders.empty()) return;
    // The canvas list is sorted by component address, not by the address of the object holding it,
    // so the holders need their own sort before the binary search.
    std::sort(holders.begin(), holders.end());
    for (auto& o : engine.objects())
        if (std::binary_search(holders.begin(), holders.end(), o.get()) && !o->destroyMarked())
            if (auto* c = o->getComponent<Canvas>(); c && c->isActiveAndEnabled() && !nested(*o))
                roots.emplace_back(c->sortOrder, o.get());
    // The stable sort keeps canvases of equal sortOrder in the engine's object order, so their
    // stacking does not change from frame to frame.
    std::stable_sort(roots.begin(), roots.end(), [](auto& a, auto& b) { return a.first < b.first; });
}

namespace {

void visit(GameObject& o, const std::function<void(GameObject&)>& fn) {
    // An inactive or doomed object takes its whole subtree out of the walk.
    if (!o.activeInHierarchy() || o.destroyMarked()) return;
    fn(o);
    for (auto* child : o.children()) visit(*child, fn);
}

} // namespace

void UiSystem::buildDrawList(DrawList& out) const {
    std::vector<std::pair<int, GameObject*>> roots;
    collect(roots);
    for (auto& [order, root] : roots) {
        const float s = root->getComponent<Canvas>()->scale();
        visit(*root, [&](GameObject& o) {
            auto* rt = o.getComponent<RectTransform>();
            if (!rt) return;
            // The image goes out before the text, so a label on the same object lies over its
            // background.
            if (auto* img = o.getComponent<Image>(); img && img->enabled()) {
                glm::vec4 color = img->color;
                if (auto* b = o.getComponent<Button>(); b && b->pressed()) color *= b->pressedTint;
                out.quad(rt->pixelCorners(), color, img->texture);
                // This writes to the last command in the list, so it has to follow the quad call
                // directly.
                out.cmds.back().rounding = img->rounding * s;
            }
            if (auto* t = o.getComponent<Text>(); t && t->enabled() && !t->text.empty()) {
                const Rect r = rt->pixelRect();
                out.text({r.x, r.y}, {r.width, r.height}, t->text, t->fontSize * s, t->color, t->align);
            }
        });
    }
}

Component* UiSystem::hitTest(glm::vec2 guiPixel) const {
    std::vector<std::pair<int, GameObject*>> roots;
    collect(roots);
    Component* hit = nullptr;
    // Walk everything bottom-first; the last match is the topmost.
    for (auto& [order, root] : roots) {
        visit(*root, [&](GameObject& o) {
            auto* rt = o.getComponent<RectTransform>();
            // The object holding the canvas never counts as a hit, even with an image on it; its
            // children can.
            if (!rt || o.getComponent<Canvas>()) return;
            auto* b = o.getComponent<Button>();
            auto* img = o.getComponent<Image>();
            const bool blocks = (b && b->isActiveAndEnabled()) || (img && img->enabled() && img->raycastTarget);
            // Where both are on one object the button is reported rather than its image. A button
            // that is not interactable is still returned, so it shields what lies beneath, and
            // pressAt then refuses the press.
            if (blocks && rt->containsPixel(guiPixel)) hit = b && b->isActiveAndEnabled() ? static_cast<Component*>(b) : img;
        });
    }
    return hit;
}

Button* UiSystem::findButton(const std::string& handler, std::optional<int> argument) const {
    std::vector<std::pair<int, GameObject*>> roots;
    collect(roots);
    Button* exact = nullptr;
    Button* any = nullptr;
    for (auto& [order, root] : roots) {
        visit(*root, [&](GameObject& o) {
            auto* b = o.getComponent<Button>();
            if (!b || !b->isActiveAndEnabled() || !b->interactable || b->handler() != handler) return;
            // Later matches overwrite earlier ones, which leaves the topmost. An exact match
            // includes having no integer on both sides; when none is asked for, a button with an
            // integer serves as the fallback.
            if (b->argument() == argument) exact = b;
            if (!argument) any = b;
        });
    }
    return exact ? exact : any;
}

namespace {

// The axis-aligned box round a UI object as drawn (turned ones included).
Rect drawnBox(const RectTransform& rt) {
    const auto c = rt.pixelCorners();
    glm::vec2 lo = c[0], hi = c[0];
    for (const glm::vec2& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool overlap(const Rect& a, const Rect& b) {
    // The comparisons are strict, so boxes that merely share an edge, such as 0 to 10 and 10 to
    // 20, do not overlap.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool within(const GameObject& o, const GameObject& root) {
    for (const GameObject* up = &o; up; up = up->parent())
        if (up == &root) return true;
    return false;
}

bool drawsSomething(const GameObject& o) {
    if (auto* img = o.getComponent<Image>(); img && img->enabled() && img->color.a > 0.01f) return true;
    auto* t = o.getComponent<Text>();
    return t && t->enabled() && !t->text.empty() && t->color.a > 0.01f;
}

} // namespace

GameObject* UiSystem::coverOver(const GameObject& target) const {
    const auto* trt = target.getComponent<RectTransform>();
    if (!trt) return nullptr;
    const Rect box = drawnBox(*trt);
    std::vector<std::pair<int, GameObject*>> roots;
    collect(roots);
    bool passed = false;
    GameObject* cover = nullptr;
    for (auto& [order, root] : roots) {
        visit(*root, [&](GameObject& o) {
            // Whatever the walk meets before the target is drawn beneath it and cannot cover it.
            // If the walk never reaches the target, because it is inactive for example, the flag
            // stays false and the result is nullptr.
            if (&o == &target) passed = true;
            if (!passed || cover || within(o, target) || !drawsSomething(o)) return;
            const auto* rt = o.getComponent<RectTransform>();
            if (rt && overlap(drawnBox(*rt), box)) cover = &o;
        });
    }
    return cover;
}

void UiSystem::pressAt(int pointer, glm::vec2 gui) {
    Input& in = Engine::current().input();
    if (in.overOverlay(gui)) return; // ad creatives above the UI take the press
    Component* hit = hitTest(gui);
    // Set for blocking images too, not just for buttons that accept the press.
    if (hit) in.pointerOverUi = true;
    auto* b = dynamic_cast<Button*>(hit);
    if (!b || !b->interactable) return;
    presses_.push_back(Press{pointer, b});
    b->pressed_ = true;
}

void UiSystem::releaseAt(int pointer, glm::vec2 gui, bool click) {
    for (std::size_t i = 0; i < presses_.size(); ++i) {
        if (presses_[i].pointer != pointer) continue;
        // Copied before the erase, which would leave a reference into the vector dangling.
        Ref<Button> held = presses_[i].button;
        presses_.erase(presses_.begin() + std::ptrdiff_t(i));
        Button* b = held.get();
        if (!b) return;
        // With two fingers on one button, lifting the first leaves it shown as pressed until the
        // second goes.
        b->pressed_ = std::any_of(presses_.begin(), presses_.end(), [&](const Press& p) { return p.button == held; });
        // The hit test is repeated at the release point, so sliding off the button cancels the
        // click. The click comes last because the handler may change anything, and b is not
        // touched after it.
        if (click && !Engine::current().input().overOverlay(gui) && hitTest(gui) == b && b->isActiveAndEnabled()) b->click();
        return;
    }
}

void UiSystem::dropAll() {
    for (auto& p : presses_)
        if (Button* b = p.button.get()) b->pressed_ = false;
    presses_.clear();
}

void UiSystem::afterInput() {
    Engine& engine = Engine::current();
    if (engine.suspended()) {
        dropAll();
        return;
    }
    Input& in = engine.input();
    const float h = float(Screen::height());
    // Input positions have y growing upwards: on a 720 pixel high screen, y 700 becomes 20 from
    // the top.
    auto gui = [h](glm::vec2 screen) { return glm::vec2{screen.x, h - screen.y}; };
    for (const Touch& t : in.touches()) {
        if (t.phase == TouchPhase::Began) {
            // The stale press is dropped without a click, so one pointer never holds two entries.
            releaseAt(t.fingerId, gui(t.position), false); // a finger id reused without an end
            pressAt(t.fingerId, gui(t.position));
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            // A touch that began and ended within one frame shows up only as ended; without a
            // press here its release would find nothing to click.
            if (in.touchBeganThisFrame(t.fingerId)) pressAt(t.fingerId, gui(t.position)); // a quick tap
            releaseAt(t.fingerId, gui(t.position), t.phase == TouchPhase::Ended);
        }
    }
    // Down is handled before up, so a mouse click that falls within a single frame still has its
    // press recorded.
    if (in.mouseDeviceDown()) pressAt(mousePointer, gui(in.mousePosition()));
    if (in.mouseDeviceUp()) releaseAt(mousePointer, gui(in.mousePosition()), true);
}

} // namespace platform
