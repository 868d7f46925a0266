#include "platform/SaveNotice.hpp"

#include "platform/DrawList.hpp"
#include "platform/PrefStore.hpp"

#include <algorithm>

namespace platform {

void SaveNotice::overlay(DrawList& out) const {
    if (PrefStore::saveError().empty()) return;
    const float w = float(engine_.screenWidth), h = float(engine_.screenHeight);
    const float unit = float(std::min(engine_.screenWidth, engine_.screenHeight)) / 360.0f; // 1 at 640x360
    const glm::vec2 size{std::min(w, 220.0f * unit), 26.0f * unit};
    // At the foot of the screen, between the steering controls and the pedals, clear of the
    // top banner and the dialogs' titles.
    const glm::vec2 pos{(w - size.x) * 0.5f, std::max(0.0f, h - size.y - 6.0f * unit)};
    out.rect(pos, size, glm::vec4{0.55f, 0.08f, 0.06f, 0.92f}, 0, 6.0f * unit);
    out.text(pos, size, text, 13.0f * unit, glm::vec4{1.0f});
}

} // namespace platform
