#pragma once
// The retained UI: canvases scaled from a reference resolution, anchored rectangles, panels,
// images, texts and buttons whose click is bound to a handler by name (and an optional
// integer). Layout units are canvas units; the canvas scale turns them into pixels.
// Anchors, pivots and positions use GUI orientation: (0,0) is the top left, y grows down.
#include "platform/Component.hpp"
#include "platform/DrawList.hpp"
#include "platform/Engine.hpp"
#include "platform/Gui.hpp"

#include <functional>
#include <optional>
#include <string>

namespace platform {

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f; // 0 = follow width, 1 = follow height
    int sortOrder = 0;               // higher draws on top and is hit first
    float scale() const;             // pixels per canvas unit for the current screen
};

class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f}; // offset of the pivot from the anchor point
    glm::vec2 sizeDelta{100.0f};      // size beyond the anchors' span
    float rotationZ = 0.0f;           // degrees; positive turns counter-clockwise on screen

    // Convenience for layout code.
    RectTransform& anchor(glm::vec2 min, glm::vec2 max);
    RectTransform& at(glm::vec2 pos, glm::vec2 size, glm::vec2 anchorPoint = {0.5f, 0.5f});
    RectTransform& fill(float margin = 0.0f);
    void rotateZ(float degrees) { rotationZ += degrees; }

    // The rectangle in pixels before rotation, and the four rotated corners.
    Rect pixelRect() const;
    std::array<glm::vec2, 4> pixelCorners() const;
    bool containsPixel(glm::vec2 guiPixel) const;
    Canvas* canvas() const;
};

class Image : public Component {
public:
    glm::vec4 color{1.0f};
    TextureId texture = 0;
    float rounding = 0.0f;      // canvas units
    bool raycastTarget = true;  // blocks clicks to what lies below
};

class Text : public Component {
public:
    std::string text;
    float fontSize = 28.0f; // canvas units
    glm::vec4 color{1.0f};
    TextAlign align = TextAlign::Center;
};

class Button : public Component {
public:
    // Bind the click to a method registered by name on a component (optionally with an int).
    void bind(Component* target, std::string handler);
    void bind(Component* target, std::string handler, int argument);
    void bind(std::function<void()> fn, std::string handler); // engine-side buttons
    const std::string& handler() const { return handler_; }
    std::optional<int> argument() const { return argument_; }
    bool interactable = true;
    glm::vec4 pressedTint{0.75f, 0.75f, 0.75f, 1.0f};
    bool pressed() const { return pressed_; } // a finger (or the mouse) is holding it
    void click(); // what a completed tap does
    // Where a tap on it lands: the centre of the button as drawn (a turned button turns
    // about its pivot), in GUI pixels.
    glm::vec2 tapPoint() const;

private:
    friend class UiSystem;
    Ref<Component> target_;
    std::function<void()> fn_;
    std::string handler_;
    std::optional<int> argument_;
    bool pressed_ = false;
};

// Hit testing, click dispatch and drawing of every canvas. Every finger presses on its own
// (hold a pedal and tap pause); a click is a press released over the same button. While
// the engine is suspended the UI takes no input and presses are dropped without a click.
class UiSystem : public EngineSystem {
public:
    void afterInput() override;
    // Everything the canvases show this frame, bottom first.
    void buildDrawList(DrawList& out) const;
    // The topmost active button (or blocking image) under a GUI pixel; nullptr when none.
    Component* hitTest(glm::vec2 guiPixel) const;
    // Topmost visible, interactable button bound to the handler (and integer), or nullptr.
    Button* findButton(const std::string& handler, std::optional<int> argument) const;
    // The first visible image or text drawn above a UI object (outside its own children)
    // whose rectangle overlaps the object's, or nullptr when nothing of the canvases covers it.
    GameObject* coverOver(const GameObject& target) const;
    static UiSystem* get();

private:
    static constexpr int mousePointer = -1; // pointer id of the mouse; fingers use their id
    struct Press {
        int pointer;
        Ref<Button> button;
    };
    void collect(std::vector<std::pair<int, GameObject*>>& roots) const;
    void pressAt(int pointer, glm::vec2 gui);
    void releaseAt(int pointer, glm::vec2 gui, bool click);
    void dropAll();
    std::vector<Press> presses_;
};

} // namespace platform
