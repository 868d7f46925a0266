#pragma once
// Frame times for --stats in memory of a fixed size, however long the run: counts in bins
// that each span 0.1 % (from 0.1 microsecond to 100 seconds), so a percentile read from them
// lies within 0.05 % of the one the full sorted list of times would give.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {

class FrameTimes {
public:
    FrameTimes();
    void add(double ms);
    std::size_t count() const { return count_; }
    double mean() const { return count_ ? sum_ / double(count_) : 0.0; }
    // The time of rank p * (count - 1), rounded, in ascending order (0 when empty); the
    // shortest and longest times are exact.
    double percentile(double p) const;

    static constexpr double minMs = 1e-4, maxMs = 1e5;
    static constexpr double binGrowth = 1.001; // each bin's upper edge over its lower one

private:
    std::size_t binOf(double ms) const;
    double middleOf(std::size_t bin) const;

    std::vector<std::uint64_t> bins_; // sized once, never grows
    std::size_t count_ = 0;
    double sum_ = 0, shortest_ = 0, longest_ = 0;
};

} // namespace app
