#include "scenes/content/GroundDetail.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace content = game::content;

namespace {

struct Channel {
    const std::vector<std::uint8_t>* px;
    int n, k;
    int at(int x, int y) const { return (*px)[(std::size_t(y) * std::size_t(n) + std::size_t(x)) * 4 + std::size_t(k)]; }
};

// Mean step between neighbouring texels across column x | x + 1 (wrapping) and across row
// y | y + 1: at the texture's edge (x = n - 1) that step is the seam a tiled ground shows.
double stepAcrossColumn(const Channel& c, int x) {
    double sum = 0;
    for (int y = 0; y < c.n; ++y) sum += std::abs(c.at(x, y) - c.at((x + 1) % c.n, y));
    return sum / c.n;
}
double stepAcrossRow(const Channel& c, int y) {
    double sum = 0;
    for (int x = 0; x < c.n; ++x) sum += std::abs(c.at(x, y) - c.at(x, (y + 1) % c.n));
    return sum / c.n;
}

} // namespace

// Laid side by side over the ground, every channel runs on across its edges as it does
// inside: the steps across the seam are no bigger than the ones between inner columns.
TEST(GroundDetail, EveryChannelTilesWithoutASeamAndAveragesOneHalf) {
    const int n = content::groundDetailSize;
    const std::vector<std::uint8_t> px = content::paintGroundDetail(n, 1);
    ASSERT_EQ(px.size(), std::size_t(n) * std::size_t(n) * 4);
    const char* names[] = {"grass", "dirt", "gravel", "asphalt"};
    for (int k = 0; k < 4; ++k) {
        const Channel c{&px, n, k};
        double inner = 0, innerMax = 0;
        for (int x = 0; x + 1 < n; ++x) {
            const double s = std::max(stepAcrossColumn(c, x), stepAcrossRow(c, x));
            inner += s;
            innerMax = std::max(innerMax, s);
        }
        inner /= n - 1;
        EXPECT_LE(stepAcrossColumn(c, n - 1), innerMax) << names[k];
        EXPECT_LE(stepAcrossRow(c, n - 1), innerMax) << names[k];
        EXPECT_NEAR(stepAcrossColumn(c, n - 1), inner, inner * 0.35) << names[k];
        EXPECT_NEAR(stepAcrossRow(c, n - 1), inner, inner * 0.35) << names[k];
        // Grain, not a flat tone; and twice its mean keeps the face's colour.
        EXPECT_GT(inner, 4.0) << names[k];
        double mean = 0;
        for (int i = 0; i < n * n; ++i) mean += px[std::size_t(i) * 4 + std::size_t(k)];
        EXPECT_NEAR(mean / (n * n), 127.5, 3.0) << names[k];
    }
}

TEST(GroundDetail, TheSameSeedPaintsTheSamePixelsAndAnotherSeedOthers) {
    const std::vector<std::uint8_t> a = content::paintGroundDetail(64, 5), b = content::paintGroundDetail(64, 5);
    EXPECT_EQ(a, b);
    const std::vector<std::uint8_t> other = content::paintGroundDetail(64, 6);
    ASSERT_EQ(other.size(), a.size());
    std::size_t same = 0;
    for (std::size_t i = 0; i < a.size(); ++i) same += a[i] == other[i];
    EXPECT_LT(same, a.size() / 4);
}
