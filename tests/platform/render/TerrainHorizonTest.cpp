// What the ground hides: boxes behind a hill are hidden, anything that shows over it, beside
// it, in front of it or around the eye is not. No GL.
#include "platform/render/TerrainHorizon.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

using namespace platform;

namespace {

// A flat kilometre with a hill 10 m high, 100 m wide, its crest 100 to 130 m north of the middle.
meshes::Heightfield ridge() {
    meshes::Heightfield f(201, 201, 5.0f);
    for (int row = 120; row <= 126; ++row)
        for (int col = 90; col <= 110; ++col) f.at(col, row) = 10.0f;
    return f;
}

} // namespace

TEST(TerrainHorizon, HidesOnlyWhatIsWhollyBehindTheGround) {
    const meshes::Heightfield field = ridge();
    const glm::vec3 eye(0, 2, 0);
    struct Case {
        const char* what;
        glm::vec3 center, extent;
        bool hidden;
    };
    const Case cases[] = {
        {"a car behind the hill", {0, 2, 200}, {2, 2, 2}, true},
        {"a tree beyond it, its crown under the crest line", {0, 6, 200}, {3, 6, 3}, true},
        {"a tall mast behind it, its top seen over the crest", {0, 20, 200}, {1, 20, 1}, false},
        {"a crest line only half a metre above the box (the ground is taken low)", {0, 8.5f, 200}, {1, 8.5f, 1}, false},
        {"a car in front of the hill", {0, 2, 80}, {2, 2, 2}, false},
        {"a car beside the hill", {150, 2, 200}, {2, 2, 2}, false},
        {"a long wall behind it and past its end", {100, 2, 200}, {80, 2, 2}, false},
        {"a car behind the eye", {0, 2, -200}, {2, 2, 2}, false},
        {"a box around the eye", {0, 0, 0}, {300, 5, 300}, false},
    };
    for (const glm::mat4& world : {glm::mat4(1.0f), glm::translate(glm::mat4(1.0f), glm::vec3(30, -4, 20))}) {
        // The same scene moved with the field.
        const glm::vec3 shift(world[3]);
        TerrainHorizon h;
        h.build(field, world, eye + shift, {0, 0, 1}, 1.2f);
        for (const Case& c : cases) EXPECT_EQ(h.hides(c.center + shift, c.extent), c.hidden) << c.what;
    }
    TerrainHorizon none;
    EXPECT_FALSE(none.hides({0, 2, 200}, {2, 2, 2})) << "before it is built";
}
