/*
 * Each frame rewrites the card's texts and bar widths from a fixed table row picked by the shop's
 * CurrentVehicle; widget references that are unset are skipped.
 */
#include "scenes/menu/TruckInfoPanel.hpp"

#include <string>

namespace game::menu {
using namespace platform;

const TruckInfoPanel::Info& TruckInfoPanel::info(int truck) {
    static const Info trucks[] = {
        {"Forest Runner", 15, 0.55f, 0.45f, 0.60f},
        {"Timber Hauler", 17, 0.62f, 0.62f, 0.66f},
        {"Mountain King", 24, 0.70f, 0.82f, 0.78f},
        {"Titan Logger", 24, 0.88f, 0.96f, 0.86f},
    };
    // An index outside 0..3 falls back to the first row, so 4 or -1 gives Forest Runner.
    return trucks[truck >= 0 && truck < 4 ? truck : 0];
}

void TruckInfoPanel::update() {
    auto* s = shop.get();
    if (!s) return;
    const int current = s->CurrentVehicle;
    const Info& i = info(current);
    if (auto* t = truckName.get()) t->text = i.name;
    if (auto* t = reward.get()) t->text = "Level reward: " + std::to_string(i.rewardCoins) + " coins";
    if (auto* t = status.get()) {
        const bool owned = s->owned(current);
        t->text = owned ? "OWNED" : "LOCKED";
        t->color = owned ? glm::vec4(0.45f, 0.9f, 0.4f, 1) : glm::vec4(1.0f, 0.55f, 0.35f, 1);
    }
    // Same order as bars. Each value is a fraction of barWidth: speed 0.55 of 200 makes a bar 110
    // wide.
    const float values[] = {i.speed, i.power, i.grip};
    for (std::size_t k = 0; k < bars.size(); ++k)
        if (auto* b = bars[k].get()) b->sizeDelta.x = barWidth * values[k];
}

} // namespace game::menu
