#pragma once
// The card core's random source (shuffles, strategy orders). Tests seed it for repeatable deals.
#include <cstdint>
#include <random>

namespace sol {

class CoreRandom {
public:
    static void Seed(uint64_t seed);
    // Uniform in [0, 1).
    static double NextDouble();
    // Uniform in [0, n); 0 when n <= 0.
    static int NextInt(int n);
    static std::mt19937_64& Engine();
};

}  // namespace sol
