#pragma once
// The shop's info card: name, handling bars and level reward of the truck on show, and
// whether the player owns it. Follows the shop's CurrentVehicle every frame.
#include "menus/SelectVehicleScriptNew.hpp"

#include <array>

namespace game::menu {

class TruckInfoPanel : public platform::Component {
public:
    platform::Ref<SelectVehicleScriptNew> shop;
    platform::Ref<platform::Text> truckName;
    platform::Ref<platform::Text> reward;
    platform::Ref<platform::Text> status;
    std::array<platform::Ref<platform::RectTransform>, 3> bars; // speed, power, grip
    float barWidth = 200.0f;

    struct Info {
        const char* name;
        int rewardCoins; // what a completed level pays with this truck
        float speed, power, grip;
    };
    static const Info& info(int truck);

    void update() override;
};

} // namespace game::menu
