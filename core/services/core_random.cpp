/*
 * Draws its numbers from one process-wide engine that starts from random_device, so Seed makes the
 * draws after it repeat.
 */
#include "core/services/core_random.h"

#include "engine/core/process_state.h"

namespace sol {

namespace {

struct RandomEngine {
    std::mt19937_64 engine{std::random_device{}()};
};

}  // namespace

std::mt19937_64& CoreRandom::Engine() { return engine::ProcessState::Get<RandomEngine>().engine; }

void CoreRandom::Seed(uint64_t seed) { Engine().seed(seed); }

double CoreRandom::NextDouble() { return std::uniform_real_distribution<double>(0.0, 1.0)(Engine()); }

int CoreRandom::NextInt(int n) {
    // The distribution needs a lower bound no greater than the upper; n = 0 would ask for 0 to -1.
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(Engine());
}

}  // namespace sol
