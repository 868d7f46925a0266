/*
 * Centres the dialog cards each frame in the screen area the banners leave over. Each banner trims
 * one edge of a rectangle that starts as the whole screen, and the cards go to the middle of what
 * remains.
 */
#include "scenes/level/DialogPlacement.hpp"

#include "ads/AdsManager.hpp"

#include <algorithm>

namespace game {
using namespace platform;

glm::vec2 DialogPlacement::freeCentre(glm::vec2 screen, const std::vector<ScreenBox>& ads) {
    glm::vec2 lo{0.0f}, hi = screen;
    for (const ScreenBox& b : ads) {
        const float left = b.pos.x, right = b.pos.x + b.size.x, top = b.pos.y, bottom = b.pos.y + b.size.y;
        const float middle = (left + right) * 0.5f;
        // Tested before the sides, so a banner in a top corner trims the top and not a side.
        if (top <= 0.5f && bottom < screen.y * 0.5f) {
            lo.y = std::max(lo.y, bottom); // along the top edge
        } else if (middle > screen.x * 0.6f) {
            // On a 1000 px wide screen, a box from x 700 to 1000 gives a centre at x 350.
            hi.x = std::min(hi.x, left); // on the right side
        } else if (middle < screen.x * 0.4f) {
            lo.x = std::max(lo.x, right); // on the left side
        } else {
            hi.y = std::min(hi.y, top); // along the bottom edge, in the middle
        }
    }
    return (lo + hi) * 0.5f;
}

void DialogPlacement::update() {
    std::vector<ScreenBox> ads;
    if (AdsManager* m = AdsManager::instance) ads = m->bannerBoxesOnScreen();
    const glm::vec2 screen{float(Screen::width()), float(Screen::height())};
    const glm::vec2 centre = freeCentre(screen, ads);
    for (auto& ref : cards) {
        RectTransform* rt = ref.get();
        if (!rt) continue;
        const Canvas* canvas = rt->canvas();
        const float scale = canvas ? canvas->scale() : 1.0f;
        // Pixels from the screen's middle become canvas units: -150 px at scale 2 is -75.
        rt->anchoredPosition = (centre - screen * 0.5f) / scale;
    }
}

} // namespace game
