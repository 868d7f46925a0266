/*
 * Builds all the streaks into one mesh at start, then only moves that mesh each frame. awake()
 * stacks two identical boxes of streaks, and lateUpdate() hangs them round the main camera,
 * lowered by a fall distance that wraps at one box height. Both use `box`, so it must keep its
 * value once the mesh is built.
 */
#include "scenes/level/Rain.hpp"

#include "platform/Engine.hpp"
#include "platform/MeshBuilder.hpp"
#include "platform/Meshes.hpp"

#include <cmath>

namespace game {
using namespace platform;

void Rain::awake() {
    meshes::MeshBuilder b;
    const glm::vec4 grey{0.80f, 0.83f, 0.88f, 1};
    for (int i = 0; i < streaks; ++i) {
        const auto n = std::uint32_t(i);
        // x and z are centred on the object but y starts at its origin, which is why lateUpdate()
        // lowers the mesh by half a box.
        const glm::vec3 p{(meshes::hash01(n, 1u) - 0.5f) * box, meshes::hash01(n, 2u) * box, (meshes::hash01(n, 3u) - 0.5f) * box};
        const float len = 0.5f + 0.4f * meshes::hash01(n, 4u), w = 0.015f;
        // The same streak in the box above, so the slide down wraps without a seam; two
        // crossed strips so it shows from every side.
        for (float lift : {0.0f, box}) {
            const glm::vec3 q = p + glm::vec3(0, lift, 0), up{0, len, 0};
            b.quad(q - glm::vec3(w, 0, 0), q + glm::vec3(w, 0, 0), q + glm::vec3(w, 0, 0) + up, q - glm::vec3(w, 0, 0) + up, grey);
            b.quad(q - glm::vec3(0, 0, w), q + glm::vec3(0, 0, w), q + glm::vec3(0, 0, w) + up, q - glm::vec3(0, 0, w) + up, grey);
        }
    }
    auto* r = gameObject().addComponent<MeshRenderer>();
    r->mesh = meshes::share(b.done());
    r->castShadows = false;
    r->receiveShadows = false;
    auto look = std::make_shared<Material>();
    look->name = "rain";
    look->color = {1, 1, 1, 0.35f};
    look->unlit = true;
    r->setMaterial(look);
}

void Rain::lateUpdate() {
    // Wrapping at exactly one box puts the upper copy where the lower one was, so the jump back
    // does not show.
    fall_ = std::fmod(fall_ + speed * Time::deltaTime(), box);
    if (Camera* cam = Camera::main()) {
        const glm::vec3 eye = cam->gameObject().transform().position();
        // With a box of 40 the mesh spans eye - 20 - fall to eye + 60 - fall. As fall stays below
        // 40, the 20 m above and below the eye are always filled.
        gameObject().transform().localPosition = eye + glm::vec3(0, -box * 0.5f - fall_, 0);
    }
}

} // namespace game
