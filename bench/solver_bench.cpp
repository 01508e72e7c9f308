// Solver throughput on random deals with a fixed node budget, and the cost of the rating.
#include <benchmark/benchmark.h>

#include "tools/dealgen/blind_player.h"
#include "tools/solver/klondike_solver.h"

using namespace sol;

namespace {

// The same 400 deals on every run, so the shares are comparable between runs.
void BM_DecideRandomDeals(benchmark::State& state) {
    solver::KlondikeSolver s(solver::SolverOptions{static_cast<uint64_t>(state.range(0))});
    uint64_t i = 0, won = 0, lost = 0, nodes = 0;
    for (auto _ : state) {
        solver::SolveResult r = s.Solve(solver::RandomDeal(1000003ULL + i++));
        benchmark::DoNotOptimize(r.moves.data());
        nodes += r.nodes;
        if (r.outcome == solver::Outcome::Won) ++won;
        if (r.outcome == solver::Outcome::Lost) ++lost;
    }
    const double n = static_cast<double>(i);
    state.counters["decided_per_s"] =
        benchmark::Counter(static_cast<double>(won + lost), benchmark::Counter::kIsRate);
    state.counters["nodes_per_s"] =
        benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
    state.counters["decided_share"] = static_cast<double>(won + lost) / n;
    state.counters["winnable_share"] = static_cast<double>(won) / n;
    state.counters["lost_share"] = static_cast<double>(lost) / n;
}
BENCHMARK(BM_DecideRandomDeals)->Arg(100'000)->Iterations(400)->Unit(benchmark::kMillisecond);

void BM_SolveBuiltInHand(benchmark::State& state) {
    auto deal = solver::ParseDeal(
        "30|0|50|20|23|3|24|5|36|43|22|14|6|12|33|49|8|18|31|34|35|28|2|47|17|13|26|27|32|51|38|11|37|7|4|41|"
        "40|21|46|19|48|29|25|42|44|15|1|9|16|45|10|39");
    solver::KlondikeSolver s;
    for (auto _ : state) benchmark::DoNotOptimize(s.Solve(*deal).moves.size());
}
BENCHMARK(BM_SolveBuiltInHand)->Unit(benchmark::kMicrosecond);

// One game of the blind player that rates the hands (the rating plays 100 per deal).
void BM_BlindPlayerGame(benchmark::State& state) {
    uint64_t i = 0;
    for (auto _ : state) {
        dealgen::BlindPlayer player(i);
        benchmark::DoNotOptimize(player.Play(solver::RandomDeal(77 + (i++ % 64))));
    }
}
BENCHMARK(BM_BlindPlayerGame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
