/*
 * On a primary press, finds the UI element under the pointer and plays the clip if it is an
 * interactable button.
 */
#include "scenes/menu/UiClickSound.hpp"

#include "platform/Audio.hpp"
#include "platform/Engine.hpp"
#include "platform/GameObject.hpp"
#include "platform/Input.hpp"
#include "platform/Ui.hpp"

namespace game::menu {
using namespace platform;

void UiClickSound::update() {
    Input& in = Engine::current().input();
    if (!in.getMouseButtonDown(0)) return;
    auto* ui = UiSystem::get();
    if (!ui) return;
    const glm::vec2 p = in.mousePosition();
    // Flips y for the hit test: at height 720, 700 becomes 20. The cast gives null for anything
    // but a Button.
    auto* hit = dynamic_cast<Button*>(ui->hitTest({p.x, float(Screen::height()) - p.y}));
    if (!hit || !hit->interactable) return;
    if (auto* src = gameObject().getComponent<AudioSource>()) src->playOneShot(Audio::clip("click"));
}

} // namespace game::menu
