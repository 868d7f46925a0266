/*
 * Creates the object that carries the ads component, named and tagged "AdsManager", and returns
 * it.
 */
#include "ads/AdsManager.hpp"
#include "scenes/Scenes.hpp"

namespace game {

platform::GameObject* createAdsManagerObject(platform::Engine& engine) {
    auto* o = engine.createObject("AdsManager");
    o->tag = "AdsManager";
    o->addComponent<AdsManager>();
    return o;
}

} // namespace game
