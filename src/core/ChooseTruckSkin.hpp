#pragma once
// Keeps a material on a truck's mesh: every frame the renderer's main material is set again.
#include "platform/GameObject.hpp"
#include "platform/Rendering.hpp"

namespace game {

class ChooseTruckSkin : public platform::Component {
public:
    platform::Ref<platform::GameObject> TruckMesh; // an object with a MeshRenderer
    platform::MaterialRef tMat8;                   // the skin it keeps

    void update() override;
};

} // namespace game
