#include "platform/Textures.hpp"
#include "platform/vehicle/ControlIcons.hpp"
#include "support/TestWorld.hpp"

#include <gtest/gtest.h>

namespace {
using namespace platform;
using testing_support::TestWorld;

using Icon = TextureId (*)();
const Icon paintedAhead[] = {controlIcons::gasPedal, controlIcons::brakePedal, controlIcons::arrow,
                             controlIcons::handbrake};

std::vector<std::vector<std::uint8_t>> pixelsOf(bool ahead) {
    TestWorld w;
    if (ahead) controlIcons::paintAhead();
    std::vector<std::vector<std::uint8_t>> pixels;
    for (Icon icon : paintedAhead) {
        const TextureId id = icon();
        pixels.push_back(Textures::get(id)->rgba);
        // Once let go, it is painted again, the same.
        Textures::release(id);
        EXPECT_EQ(Textures::get(id)->rgba, pixels.back());
    }
    return pixels;
}

// Each picture painted on the worker is the one its control paints on first use.
TEST(ControlIcons, PaintedAheadEachIsThePictureItsControlPaints) {
    const auto lazy = pixelsOf(false), ahead = pixelsOf(true);
    for (const auto& p : lazy) EXPECT_FALSE(p.empty());
    EXPECT_EQ(ahead, lazy);
    EXPECT_NE(lazy[1], lazy[2]); // brake pedal and arrow: the same size, not the same picture
}

} // namespace
