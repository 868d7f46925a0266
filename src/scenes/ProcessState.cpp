/*
 * Puts the game back to its process-start state by calling resetStatics() on each class listed
 * here, one after the other.
 */
#include "ads/AdsManager.hpp"
#include "controls/ChangeSteerType.hpp"
#include "controls/Steering.hpp"
#include "core/CemraRotation.hpp"
#include "core/Controller.hpp"
#include "core/GameGUI.hpp"
#include "core/Startcemra.hpp"
#include "platform/VehiclePhysics.hpp"
#include "menus/DonotDestroyMusic.hpp"
#include "menus/SocialNetworks.hpp"
#include "scenes/Scenes.hpp"
#include "scenes/level/AutoDriver.hpp"

namespace game {

// Each owner class resets its own process-wide values; add new owners here.
void resetProcessState() {
    // Objects in a running scene are not rebuilt by this; it touches the classes' static values,
    // so one left out would carry its values over into the next test.
    AdsManager::resetStatics();
    platform::VehiclePhysics::resetStatics();
    ChangeSteerType::resetStatics();
    Steering::resetStatics();
    DonotDestroyMusic::resetStatics();
    SocialNetworks::resetStatics();
    GameGUI::resetStatics();
    Controller::resetStatics();
    Startcemra::resetStatics();
    CemraRotation::resetStatics();
    AutoDriver::resetStatics();
}

} // namespace game
