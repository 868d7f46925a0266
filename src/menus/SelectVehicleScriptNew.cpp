/*
 * Lets the player browse the trucks, buy one with stored coins and carry the choice into the next
 * scene. CurrentVehicle is the index that the rest follows: the browse buttons change it, and
 * update derives the buy button, the price tags and the turning truck from it. Ownership is held
 * in IsBought while the scene runs and in the store between scenes, so a purchase writes both. The
 * choice itself is stored under "PlayerCar" as the truck object's name, not its index.
 */
#include "menus/SelectVehicleScriptNew.hpp"

#include "ads/AdsManager.hpp"
#include "menus/SceneRefs.hpp"
#include "menus/SoundSetting.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/PrefStore.hpp"
#include "scenes/SceneIndex.hpp"

#include <string>

namespace game {
using namespace platform;

namespace {
// Entry 0 belongs to truck index 1, since index 0 has no key; hence the loops from 1 that read
// ownedKeys[i - 1]. The spelling is part of the saved data, and changing it would lose earlier
// purchases.
constexpr const char* ownedKeys[] = {"Truck2Avialable", "Truck3Avialable", "Truck4Avialable"};
constexpr int truckCount = 4;
} // namespace

SelectVehicleScriptNew::SelectVehicleScriptNew() {
    registerMethod("Next_Vehicle", [this] { Next_Vehicle(); });
    registerMethod("Prev_Vehicle", [this] { Prev_Vehicle(); });
    registerMethod("BuyThisItem", [this] { BuyThisItem(); });
    registerMethod("GoToLevelSelection", [this] { GoToLevelSelection(); });
    registerMethod("GoBackToMenu", [this] { GoBackToMenu(); });
    registerMethod("ResetAll", [this] { ResetAll(); });
    registerMethod("GetFreeCoins", [this] { GetFreeCoins(); });
}

void SelectVehicleScriptNew::awake() {
    if (Time::timeScale() == 0.0f) Time::setTimeScale(1.0f);
    for (int i = 1; i < truckCount; ++i) IsBought[std::size_t(i)] = PrefStore::readInt(ownedKeys[i - 1]);
    if (PrefStore::contains("PlayerCar")) {
        const std::string chosen = PrefStore::readString("PlayerCar");
        for (std::size_t i = 0; i < Vehicles.size(); ++i) {
            GameObject* truck = Vehicles[i].get();
            if (!truck) continue;
            // The objects' names must stay as they were stored: a name that matches none hides
            // every truck and leaves CurrentVehicle unchanged.
            const bool match = truck->name == chosen;
            truck->setActive(match);
            if (match) CurrentVehicle = std::int32_t(i);
        }
    } else {
        // With no choice stored yet, the starting truck is shown and its name becomes the stored
        // choice.
        if (CurrentVehicle >= 0 && std::size_t(CurrentVehicle) < Vehicles.size())
            setShown(Vehicles[std::size_t(CurrentVehicle)], true);
        writePlayerCar();
    }
    refreshCoins();
}

void SelectVehicleScriptNew::start() {
    applyStoredSound();
    Debug::log("Loading RectBanner here at Vehicle Selection..");
    AdsManager::instance->Req_RectangleAD_BottomRight();
}

void SelectVehicleScriptNew::update() {
    refreshCoins();
    // Worked out anew each frame, so buying and resetting need not touch the button or the tags.
    const bool bought = owned(CurrentVehicle);
    setShown(BuyButton, !bought);
    for (std::size_t i = 0; i < PriceTags.size(); ++i) setShown(PriceTags[i], !bought && int(i) == CurrentVehicle);
    // A negative index converts to a huge unsigned value, so this one comparison rejects both ends
    // of the range.
    if (std::size_t(CurrentVehicle) < Vehicles.size())
        if (GameObject* truck = Vehicles[std::size_t(CurrentVehicle)].get())
            truck->transform().rotate({0.0f, 1.0f, 0.0f}, turnDegreesPerFrame);
}

void SelectVehicleScriptNew::Next_Vehicle() {
    // Wraps around: 2 goes to 3, and 3 goes to 0. The limit is truckCount - 1 written out, so the
    // two must change together.
    CurrentVehicle = CurrentVehicle > 2 ? 0 : CurrentVehicle + 1;
    showOnly(CurrentVehicle);
}

void SelectVehicleScriptNew::Prev_Vehicle() {
    --CurrentVehicle;
    // Stepping back from 0 gives -1, which wraps to the last truck.
    if (CurrentVehicle < 0) CurrentVehicle = 3;
    showOnly(CurrentVehicle);
}

void SelectVehicleScriptNew::BuyThisItem() {
    if (!inRange(CurrentVehicle)) return;
    const std::int32_t price = priceOf(CurrentVehicle);
    const std::int32_t balance = PrefStore::readInt("TOTALCOINS");
    // A price equal to the balance is accepted and leaves 0, so a purchase cannot push the balance
    // below zero.
    if (price > balance) return;
    IsBought[std::size_t(CurrentVehicle)] = 1;
    PrefStore::writeInt("TOTALCOINS", balance - price);
    refreshCoins();
    writeOwnership();
    // Buying also makes this truck the stored choice.
    writePlayerCar();
}

void SelectVehicleScriptNew::GoToLevelSelection() {
    writePlayerCar();
    SceneManager::loadSceneAsync(scenes::levelSelect);
}

void SelectVehicleScriptNew::GoBackToMenu() {
    // A truck that was only looked at is not stored, so the earlier choice stands.
    if (owned(CurrentVehicle)) writePlayerCar();
    SceneManager::loadSceneAsync(scenes::mainMenu);
}

void SelectVehicleScriptNew::ResetAll() {
    PrefStore::writeInt("TOTALCOINS", 0);
    refreshCoins();
    // The array is cleared along with the keys, because the next purchase writes the whole array
    // back and would restore old ownership.
    for (int i = 1; i < truckCount; ++i) IsBought[std::size_t(i)] = 0;
    for (const char* key : ownedKeys) PrefStore::writeInt(key, 0);
}

void SelectVehicleScriptNew::GetFreeCoins() {
    // Sets the balance rather than adding to it, so repeated presses do not pile up.
    PrefStore::writeInt("TOTALCOINS", freeCoins);
    refreshCoins();
}

void SelectVehicleScriptNew::refreshCoins() {
    if (auto* t = Coins.get()) t->text = std::to_string(PrefStore::readInt("TOTALCOINS"));
}

void SelectVehicleScriptNew::showOnly(int index) {
    for (std::size_t i = 0; i < Vehicles.size(); ++i) setShown(Vehicles[i], int(i) == index);
}

// Writes every key and not just the new one, which relies on awake having loaded the earlier
// purchases into IsBought.
void SelectVehicleScriptNew::writeOwnership() {
    for (int i = 1; i < truckCount; ++i) PrefStore::writeInt(ownedKeys[i - 1], IsBought[std::size_t(i)]);
}

// An index out of range or a missing object leaves the previously stored name in place.
void SelectVehicleScriptNew::writePlayerCar() {
    if (CurrentVehicle < 0 || std::size_t(CurrentVehicle) >= Vehicles.size()) return;
    if (GameObject* truck = Vehicles[std::size_t(CurrentVehicle)].get()) PrefStore::writeString("PlayerCar", truck->name);
}

} // namespace game
