// Frame-time percentiles from the fixed-size histogram agree with those of the full sorted
// list of times (within the bins' 0.05 %), for smooth runs, spiky ones and odd values.
#include "app/FrameTimes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

double sortedPercentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1) + 0.5))];
}

TEST(FrameTimes, PercentilesMatchTheSortedListOfTimes) {
    std::mt19937 rng(7);
    std::lognormal_distribution<double> smooth(std::log(16.7), 0.05);
    std::exponential_distribution<double> spikes(1.0 / 40.0);
    for (int run = 0; run < 3; ++run) {
        app::FrameTimes h;
        std::vector<double> all;
        for (int i = 0; i < 20000 + run * 777; ++i) {
            const double ms = run == 2 && i % 50 == 0 ? 100.0 + spikes(rng) : smooth(rng);
            h.add(ms);
            all.push_back(ms);
        }
        ASSERT_EQ(h.count(), all.size());
        double sum = 0;
        for (double x : all) sum += x;
        EXPECT_NEAR(h.mean(), sum / double(all.size()), 1e-9);
        for (double p : {0.0, 0.5, 0.95, 0.99, 1.0}) {
            const double exact = sortedPercentile(all, p);
            EXPECT_NEAR(h.percentile(p), exact, exact * 5e-4) << "run " << run << " p" << p;
        }
    }
}

TEST(FrameTimes, EmptyZeroHugeAndNotANumber) {
    app::FrameTimes h;
    EXPECT_EQ(h.percentile(0.5), 0.0);
    EXPECT_EQ(h.mean(), 0.0);
    h.add(0.0);
    h.add(5e6); // beyond the last bin: counted there, and still the exact longest
    h.add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(h.count(), 3u);
    EXPECT_EQ(h.percentile(1.0), 5e6);
    EXPECT_TRUE(std::isfinite(h.percentile(0.0)));
}

} // namespace
