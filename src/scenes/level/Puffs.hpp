#pragma once
// Short-lived bits the level throws into the air: sparks where the truck hits something, dust
// from its wheels on the verge and the grass. A fixed pool of small objects, reused oldest
// first, moved in game time (they hang still while the game is frozen).
#include "platform/GameObject.hpp"
#include "platform/Rendering.hpp"

#include <vector>

namespace game {

class Puffs : public platform::Component {
public:
    enum class Kind { Spark, Dust };
    int poolSize = 96;

    void awake() override;
    void update() override;

    // `count` bits from `at`, moving with `velocity` (m/s) plus up to `spread` m/s every way.
    void burst(Kind kind, glm::vec3 at, glm::vec3 velocity, int count, float spread);
    int live() const; // bits in the air now

    // The level's pool, or nullptr when the scene has none.
    static Puffs* find();

private:
    struct Bit {
        platform::Ref<platform::GameObject> object;
        glm::vec3 position{0.0f}, velocity{0.0f};
        float age = 0, life = 0, size = 0, grow = 0, fall = 0;
    };
    std::vector<Bit> bits_;
    std::size_t next_ = 0;
    std::uint32_t seed_ = 12345;
    float random(); // -1..1
    platform::MeshRef spark_, dust_;
    platform::MaterialRef sparkLook_, dustLook_;
};

} // namespace game
