/*
 * Counts frame times in logarithmic bins and reads percentiles back by walking the counts, with
 * the shortest and longest times kept apart from the bins.
 */
#include "app/FrameTimes.hpp"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

const double logGrowth = std::log(FrameTimes::binGrowth);
const std::size_t binCount = std::size_t(std::ceil(std::log(FrameTimes::maxMs / FrameTimes::minMs) / logGrowth)) + 1;

} // namespace

FrameTimes::FrameTimes() : bins_(binCount, 0) {}

std::size_t FrameTimes::binOf(double ms) const {
    if (!(ms > minMs)) return 0; // NaN and times at or below the floor share the first bin
    // The quotient is cut to a whole bin number, and times above the range share the last bin.
    return std::min(binCount - 1, std::size_t(std::log(ms / minMs) / logGrowth));
}

double FrameTimes::middleOf(std::size_t bin) const { return minMs * std::exp((double(bin) + 0.5) * logGrowth); }

void FrameTimes::add(double ms) {
    ++bins_[binOf(ms)];
    shortest_ = count_ ? std::min(shortest_, ms) : ms;
    longest_ = count_ ? std::max(longest_, ms) : ms;
    sum_ += ms;
    ++count_;
}

double FrameTimes::percentile(double p) const {
    if (count_ == 0) return 0;
    // Adding 0.5 rounds to the nearest rank: with 10 times and p 0.95, 0.95 * 9 + 0.5 is 9.05, so
    // rank 9, the longest.
    const std::size_t rank = std::min(count_ - 1, std::size_t(p * double(count_ - 1) + 0.5));
    if (rank == 0) return shortest_;
    if (rank == count_ - 1) return longest_;
    std::uint64_t seen = 0;
    for (std::size_t b = 0; b < bins_.size(); ++b) {
        seen += bins_[b];
        if (seen > rank) return std::clamp(middleOf(b), shortest_, longest_);
    }
    return longest_;
}

} // namespace app
