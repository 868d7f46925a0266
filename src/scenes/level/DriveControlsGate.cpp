/*
 * Sets the truck's mobileControls from the menu's four dialogs: one shown turns it off, none turns
 * it on. The truck is found by tag, and sought again whenever the reference is empty.
 */
#include "scenes/level/DriveControlsGate.hpp"

#include "core/GamePlayMenuController.hpp"
#include "menus/SceneRefs.hpp"
#include "platform/VehiclePhysics.hpp"

namespace game {
using namespace platform;

void DriveControlsGate::apply() {
    GamePlayMenuController* m = menu.get();
    if (!m) return;
    if (!truck_)
        if (GameObject* player = GameObject::findWithTag("Player")) truck_ = player->getComponent<VehiclePhysics>();
    VehiclePhysics* v = truck_.get();
    if (!v) return;
    v->mobileControls = !(isShown(m->LoadingDialog) || isShown(m->PausedDialog) || isShown(m->SuccessDialog) ||
                          isShown(m->FailedDialog));
}

} // namespace game
