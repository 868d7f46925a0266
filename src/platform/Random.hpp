#pragma once
// The game's one random source, seeded from --seed so headless runs repeat exactly.
#include <cstdint>
#include <random>

namespace platform {

struct Random {
    static std::mt19937& engine() {
        static std::mt19937 e(12345u);
        return e;
    }
    static void seed(std::uint32_t s) { engine().seed(s); }
    static float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine()); }
    static int range(int lo, int hiInclusive) { return std::uniform_int_distribution<int>(lo, hiInclusive)(engine()); }
};

} // namespace platform
