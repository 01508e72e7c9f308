#pragma once
// Difficulty of proven-winnable deals for a player who cannot see the face-down cards, spread into
// equal-sized levels over a pool of deals.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/solver/klondike_solver.h"

namespace sol::dealgen {

constexpr int kDifficultyLevels = 11;  // 0 (easiest) to 10 (hardest)

struct RatedDeal {
    int id = 0;
    solver::Deal deal{};
    uint64_t solverNodes = 0;
    int solutionMoves = 0;
    double blindWinShare = 0.0;
    double hardness = 0.0;  // see AssignDifficulties
    int difficulty = -1;
};

// hardness = 0.8 * (1 - blind win share) + 0.2 * (percentile of solver nodes in the pool); the pool is
// ordered by hardness (ties by id) and cut into `levels` groups of equal size, easiest first.
void AssignDifficulties(std::vector<RatedDeal>& pool, int levels = kDifficultyLevels);

// The hands table: header, a type line and a description line, then one deal per line:
// hand_id,difficult,hand_info with the 52 ids joined with "|". Rows are sorted by difficulty, then id.
std::string FormatHandTable(std::vector<RatedDeal> pool);

}  // namespace sol::dealgen
