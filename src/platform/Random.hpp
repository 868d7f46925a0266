#pragma once
// The game's one random source, seeded from --seed so headless runs repeat exactly. Each
// engine has its own, seeded 12345 when the engine starts.
#include <cstdint>
#include <random>

namespace platform {

struct Random {
    static std::mt19937& engine(); // the current engine's
    static void seed(std::uint32_t s) { engine().seed(s); }
    static float range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine()); }
    static int range(int lo, int hiInclusive) { return std::uniform_int_distribution<int>(lo, hiInclusive)(engine()); }
};

} // namespace platform
