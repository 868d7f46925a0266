// Reward amounts in the ad event log: the shortest text that reads back as the same number.
#include "ads/AdEventLog.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(AdEventLog, AmountIsTheShortestTextThatReadsBack) {
    const std::pair<double, const char*> cases[] = {
        {10, "10"}, {1, "1"}, {0, "0"}, {2.5, "2.5"}, {0.1, "0.1"}, {-3.25, "-3.25"}, {1e21, "1e+21"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(game::AdEventLog::amount(value), text) << value;
    const double third = 1.0 / 3.0;
    EXPECT_EQ(std::strtod(game::AdEventLog::amount(third).c_str(), nullptr), third);
}
