#pragma once
// A player who sees only what the table shows (face-up cards and the waste top) and plays by the
// habits of a casual player, with some randomness. Its win share over many plays rates a deal.
#include <cstdint>

#include "tools/solver/klondike_solver.h"

namespace sol::dealgen {

struct BlindPlayerOptions {
    int noise = 25;       // random spread added to every move's worth
    int missPercent = 8;  // chance to overlook the best move and draw instead
    int maxSteps = 3000;  // a game that takes longer is counted lost
};

class BlindPlayer {
public:
    explicit BlindPlayer(uint64_t seed, BlindPlayerOptions options = {});
    // Plays one game of the deal; true when it is won. Gives up after a whole pass through the stock
    // without a move.
    bool Play(const solver::Deal& deal);

private:
    uint64_t Next();
    int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

    uint64_t state_;
    BlindPlayerOptions options_;
};

// Share of `plays` games won by blind players seeded from `seed`.
double BlindWinShare(const solver::Deal& deal, int plays, uint64_t seed);

}  // namespace sol::dealgen
