// Offscreen frames that showed rendering faults, checked by their pixels: the shop truck's
// cab front free of shadow saw teeth.
#include "support/Binary.hpp"
#include "support/Picture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace testing_support {
namespace {

// Mean and spread of the brightness over a rectangle of the picture.
glm::vec2 brightness(const Picture& p, int x0, int y0, int w, int h) {
    double sum = 0, sq = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const double v = glm::dot(p.at(x, y), glm::vec3(0.299f, 0.587f, 0.114f));
            sum += v;
            sq += v * v;
        }
    const double n = double(w) * double(h), mean = sum / n;
    return {float(mean), float(std::sqrt(std::max(0.0, sq / n - mean * mean)))};
}

// The first truck on the shop's stand, seen three-quarters from the front: the flat face of
// its cab under the windscreen is one even colour. Shadow acne striped it with saw teeth (a
// spread of 0.036), and the glass band's ledge threw a shadow down it.
TEST(RenderScreens, ShopTruckCabIsFreeOfShadowSawTeeth) {
    TempDir dir;
    const std::string script = "frames 5\nscreenshot " + dir.file("shop.png") + "\n";
    const auto r = runGame({"--offscreen", "--size", "1280x720", "--fixed-dt", "0.05", "--ads", "fill=0", "--start-scene",
                            "VehicleSelectScene", "--data-dir", dir.file("data"), "--script", dir.write("s.txt", script)});
    if (r.status != 0 && r.err.find("cannot render offscreen") != std::string::npos) GTEST_SKIP() << r.err;
    ASSERT_EQ(r.status, 0) << r.err;
    const Picture shop = Picture::load(dir.file("shop.png"));
    ASSERT_EQ(shop.width, 1280);
    const glm::vec2 face = brightness(shop, 675, 318, 90, 16);
    std::printf("[figures] shop cab face: brightness %.3f, spread %.4f\n", face.x, face.y);
    EXPECT_GT(face.x, 0.4f) << "in the sun, as the cab's side is";
    EXPECT_LT(face.y, 0.01f) << "one even colour";
}

} // namespace
} // namespace testing_support
