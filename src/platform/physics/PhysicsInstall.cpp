/*
 * Gives an engine its physics system, at most once.
 */
#include "platform/Install.hpp"
#include "platform/physics/PhysicsWorld.hpp"

namespace platform {
void installPhysics(Engine& engine) {
    // A second world's constructor would overwrite platform_.physics, which
    // PhysicsWorld::current() returns.
    if (!engine.system<PhysicsWorld>()) engine.addSystem(std::make_unique<PhysicsWorld>(engine));
}
} // namespace platform
