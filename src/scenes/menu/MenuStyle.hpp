#pragma once
// Shared look of the menu scenes: the palette and builders for canvases, panels, images,
// labels and buttons on the retained UI. Layout is in canvas units of a 1280 x 720 canvas
// that scales with the screen; anchor elements to the edge they belong to so that every
// landscape shape keeps them in place.
#include "platform/Engine.hpp"
#include "platform/Ui.hpp"

#include <string>

namespace game::menu {

namespace palette {
inline constexpr glm::vec4 green{0.26f, 0.69f, 0.29f, 1.0f};
inline constexpr glm::vec4 orange{0.98f, 0.60f, 0.12f, 1.0f};
inline constexpr glm::vec4 yellow{1.0f, 0.80f, 0.18f, 1.0f};
inline constexpr glm::vec4 red{0.90f, 0.25f, 0.20f, 1.0f};
inline constexpr glm::vec4 blue{0.18f, 0.53f, 0.90f, 1.0f};
inline constexpr glm::vec4 purple{0.56f, 0.30f, 0.75f, 1.0f};
inline constexpr glm::vec4 teal{0.10f, 0.65f, 0.70f, 1.0f};
inline constexpr glm::vec4 wood{0.55f, 0.36f, 0.20f, 1.0f};
inline constexpr glm::vec4 darkWood{0.30f, 0.19f, 0.10f, 1.0f};
inline constexpr glm::vec4 cream{1.0f, 0.96f, 0.86f, 1.0f};
inline constexpr glm::vec4 ink{0.16f, 0.13f, 0.10f, 1.0f};
inline constexpr glm::vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 dim{0.0f, 0.0f, 0.0f, 0.6f};
} // namespace palette

// Where an element sits: anchor point on the parent (0..1, y down), offset of the same point
// of the element from it, and the size, all in canvas units.
struct Place {
    glm::vec2 anchor{0.5f};
    glm::vec2 pos{0.0f};
    glm::vec2 size{100.0f};
};
inline Place at(glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) { return Place{anchor, pos, size}; }
inline Place centered(glm::vec2 pos, glm::vec2 size) { return Place{{0.5f, 0.5f}, pos, size}; }

// A root object with a canvas covering the screen.
platform::GameObject* canvas(platform::Engine& engine, const std::string& name, int sortOrder = 0);
// An empty rectangle (a group to switch on and off together).
platform::GameObject* group(platform::GameObject* parent, const std::string& name, const Place& place);
// A rectangle that covers its parent.
platform::GameObject* fullGroup(platform::GameObject* parent, const std::string& name);
// A picture; `blocks` makes it catch taps (a modal backdrop).
platform::GameObject* image(platform::GameObject* parent, const std::string& name, platform::TextureId texture,
                            glm::vec4 color, const Place& place, bool blocks = false);
platform::GameObject* fullImage(platform::GameObject* parent, const std::string& name, platform::TextureId texture,
                                glm::vec4 color, bool blocks = false);
platform::Text* label(platform::GameObject* parent, const std::string& name, const std::string& text, float fontSize,
                      glm::vec4 color, const Place& place, platform::TextAlign align = platform::TextAlign::Center);
// A label with a soft drop shadow (titles on pictures).
platform::Text* title(platform::GameObject* parent, const std::string& name, const std::string& text, float fontSize,
                      glm::vec4 color, const Place& place, platform::TextAlign align = platform::TextAlign::Center);
// A rounded card with a title bar.
platform::GameObject* card(platform::GameObject* parent, const std::string& name, const std::string& heading,
                           const Place& place, glm::vec4 headColor = palette::orange);

struct ButtonStyle {
    glm::vec4 color = palette::green;
    std::string icon = "";     // art name, or empty
    std::string text = "";     // caption, or empty
    float fontSize = 34.0f;
    float rounding = 22.0f;
    bool round = false;        // a circle instead of a rounded box
    glm::vec4 iconColor = palette::white;
};
// A button bound to a handler of the target (and an integer, when given).
platform::Button* button(platform::GameObject* parent, const std::string& name, platform::Component* target,
                         const std::string& handler, const ButtonStyle& style, const Place& place);
platform::Button* button(platform::GameObject* parent, const std::string& name, platform::Component* target,
                         const std::string& handler, int argument, const ButtonStyle& style, const Place& place);

// The loading screen of the splash and the main menu: landscape, logo, a bar that fills
// over `seconds` and a tip line; hidden until its owner shows it. Blocks taps below it.
platform::GameObject* loadingScreen(platform::GameObject* parent, float seconds, const std::string& tip);

// A 3D-less scene still wants a camera to clear the screen behind the UI.
void flatCamera(platform::Engine& engine, glm::vec4 clear);
// The object named "Click" whose source plays the button click (the canvases use it).
void clickSource(platform::Engine& engine);
// A menu scene's own copy of the menu music (kept by the tag count; see SoundManager).
platform::GameObject* menuMusic(platform::Engine& engine, const std::string& name, bool active = true);

} // namespace game::menu
