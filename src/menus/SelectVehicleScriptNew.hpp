#pragma once
// The truck shop: one of four trucks on show, turning on its stand; browse with next and
// previous, buy with coins, and go on to the level map with the truck on show as the
// chosen one. Ownership, the balance and the chosen truck live in the preferences store.
// Nothing here flushes: the level map flushes when it starts.
#include "platform/GameObject.hpp"
#include "platform/Ui.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace game {

class SelectVehicleScriptNew : public platform::Component {
public:
    std::vector<platform::Ref<platform::GameObject>> Vehicles;  // browsing order; 0 is the free truck
    std::int32_t CurrentVehicle = 0;                            // index of the truck on show
    platform::Ref<platform::GameObject> BuyButton;
    std::vector<platform::Ref<platform::GameObject>> PriceTags; // one per truck, same index
    platform::Ref<platform::Text> Coins;                        // the coin balance

    static constexpr float turnDegreesPerFrame = 0.5f;
    static constexpr std::int32_t freeCoins = 10000;

    SelectVehicleScriptNew();
    void awake() override;  // set-up from the store
    void start() override;
    void update() override; // balance, buy button, price tags, turning

    void Next_Vehicle();
    void Prev_Vehicle();
    void BuyThisItem();
    void GoToLevelSelection();
    void GoBackToMenu();
    void ResetAll();
    void GetFreeCoins();

    // Out of range (a scene value beyond the four trucks): no price, not owned.
    std::int32_t priceOf(int index) const { return inRange(index) ? Prices[std::size_t(index)] : 0; }
    bool owned(int index) const { return inRange(index) && IsBought[std::size_t(index)] == 1; }

private:
    static bool inRange(int index) { return index >= 0 && index < 4; }
    void refreshCoins();
    void showOnly(int index);
    void writeOwnership();
    void writePlayerCar();

    std::array<std::int32_t, 4> Prices{0, 30, 60, 150};
    std::array<std::int32_t, 4> IsBought{1, 0, 0, 0};
};

} // namespace game
