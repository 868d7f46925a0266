/*
 * Reapplies tMat8 on each update, skipping a missing mesh object or renderer.
 */
#include "core/ChooseTruckSkin.hpp"

namespace game {
using namespace platform;

void ChooseTruckSkin::update() {
    if (GameObject* mesh = TruckMesh.get())
        if (auto* r = mesh->getComponent<MeshRenderer>()) r->setMaterial(tMat8);
}

} // namespace game
