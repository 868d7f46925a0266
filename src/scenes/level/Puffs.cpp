/*
 * Keeps a ring of pooled objects and flies the active ones by hand, without physics bodies.
 * awake() must run first: it makes the two shared meshes, the two materials and the inactive
 * objects. burst() then takes slots in ring order, dresses each as spark or dust and switches it
 * on, and update() moves it until its life runs out and switches it off. The object's active flag
 * is the sole record of whether a bit is in use.
 */
#include "scenes/level/Puffs.hpp"

#include "platform/Engine.hpp"
#include "platform/Meshes.hpp"

#include <algorithm>

namespace game {
using namespace platform;

void Puffs::awake() {
    spark_ = meshes::share(meshes::box({0.2f, 0.2f, 0.2f}));
    dust_ = meshes::share(meshes::sphere(0.5f, 0));
    sparkLook_ = std::make_shared<Material>();
    sparkLook_->name = "spark";
    sparkLook_->color = {1.0f, 0.78f, 0.32f, 1};
    sparkLook_->unlit = true;
    dustLook_ = std::make_shared<Material>();
    dustLook_->name = "dust";
    dustLook_->color = {0.62f, 0.53f, 0.40f, 0.42f};
    // Makes at least one slot, even for a poolSize of zero or less.
    bits_.resize(std::size_t(std::max(poolSize, 1)));
    for (std::size_t i = 0; i < bits_.size(); ++i) {
        GameObject* o = gameObject().engine().createObject("Bit", &gameObject());
        auto* r = o->addComponent<MeshRenderer>();
        r->castShadows = false;
        r->receiveShadows = false;
        o->setActive(false);
        bits_[i].object = o;
    }
}

float Puffs::random() {
    // Unsigned overflow wraps, which the generator relies on. The shift keeps the upper 24 bits,
    // which a float holds exactly: 0 gives -1, 2^23 gives 0, and 1 itself is never reached.
    seed_ = seed_ * 1664525u + 1013904223u;
    return float(seed_ >> 8) / float(1u << 23) - 1.0f;
}

void Puffs::burst(Kind kind, glm::vec3 at, glm::vec3 velocity, int count, float spread) {
    for (int n = 0; n < count && !bits_.empty(); ++n) {
        Bit& b = bits_[next_];
        // Moves on before the object is checked, so a slot whose object is gone costs one bit of
        // the burst and does not block the ring. A bit still in the air is simply taken over.
        next_ = (next_ + 1) % bits_.size();
        GameObject* o = b.object.get();
        if (!o) continue;
        auto* r = o->getComponent<MeshRenderer>();
        const bool spark = kind == Kind::Spark;
        r->mesh = spark ? spark_ : dust_;
        r->setMaterial(spark ? sparkLook_ : dustLook_);
        b.position = at;
        // The upward share is lopsided: 0.3 to 1.3 times spread for sparks, -0.2 to 0.8 for dust.
        b.velocity = velocity + glm::vec3(random(), random() * 0.5f + (spark ? 0.8f : 0.3f), random()) * spread;
        b.age = 0;
        b.life = spark ? 0.45f + 0.25f * random() : 0.9f + 0.3f * random();
        b.size = spark ? 1.0f : 0.5f + 0.2f * random();
        b.grow = spark ? -0.95f : 1.6f; // sparks shrink to nothing, dust swells as it thins
        b.fall = spark ? 9.0f : -0.3f;  // sparks drop, dust drifts up a little
        o->transform().localPosition = at;
        o->setActive(true);
    }
}

void Puffs::update() {
    const float dt = Time::deltaTime();
    for (Bit& b : bits_) {
        GameObject* o = b.object.get();
        if (!o || !o->activeSelf()) continue;
        b.age += dt;
        if (b.age >= b.life) {
            o->setActive(false);
            continue;
        }
        b.velocity.y -= b.fall * dt;
        // The exponential makes the drag independent of frame rate: two half steps slow a bit as
        // much as one whole step.
        b.velocity *= std::exp(-1.5f * dt); // air drag
        b.position += b.velocity * dt;
        o->transform().localPosition = b.position;
        // Age over life runs from 0 to 1, so dust of size 0.5 ends near 0.5 * 2.6 = 1.3 and a
        // spark near 0.05.
        o->transform().localScale = glm::vec3(std::max(0.02f, b.size * (1.0f + b.grow * b.age / b.life)));
    }
}

int Puffs::live() const {
    return int(std::count_if(bits_.begin(), bits_.end(), [](const Bit& b) { return b.object && b.object->activeSelf(); }));
}

Puffs* Puffs::find() {
    GameObject* o = GameObject::find("Effects");
    return o ? o->getComponent<Puffs>() : nullptr;
}

} // namespace game
