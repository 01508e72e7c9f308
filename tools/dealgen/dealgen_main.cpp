// dealgen: writes the hands table of proven-winnable, rated deals.
//   dealgen --out FILE [--per-level N] [--seed S] [--budget NODES] [--plays P] [--threads T]
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/dealgen/blind_player.h"
#include "tools/dealgen/deal_rating.h"
#include "tools/solver/klondike_solver.h"

using namespace sol;
using namespace sol::dealgen;

namespace {

struct Options {
    std::string out;
    uint64_t perLevel = 500;
    uint64_t seed = 20261230;
    uint64_t budget = 300'000;
    uint64_t plays = 48;
    // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed.
    uint64_t threads = std::max(1u, std::thread::hardware_concurrency());
};

// Takes the whole text or nothing: "12x" and an empty string fail, and out is written only on
// success. errno is cleared first because strtoull reports overflow only through it.
bool ParseCount(const char* text, uint64_t& out) {
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0') return false;
    out = v;
    return true;
}

// Workers draw indices from one shared counter, so each index is handled exactly once and a slow
// item holds up only its own thread. The order isn't fixed, so fn should write only to the slot of
// its index. Returns once every worker is joined.
template <typename Fn>
void ParallelFor(size_t count, unsigned threads, Fn fn) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++) fn(i);
        });
    for (auto& t : pool) t.join();
}

// Writes a sibling file and renames it over the target, so a failed write leaves the earlier table
// in place. The inner block closes the file before the rename.
bool WriteAtomic(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f.write(text.data(), static_cast<std::streamsize>(text.size()));
        f.flush();
        if (!f) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        // Moves i onto the value, so the loop goes on after it; false when the value is absent or
        // not a number.
        auto count = [&](uint64_t& v) { return i + 1 < argc && ParseCount(argv[++i], v); };
        bool ok = true;
        if (!std::strcmp(argv[i], "--out") && i + 1 < argc) o.out = argv[++i];
        else if (!std::strcmp(argv[i], "--per-level")) ok = count(o.perLevel) && o.perLevel > 0;
        else if (!std::strcmp(argv[i], "--seed")) ok = count(o.seed);
        else if (!std::strcmp(argv[i], "--budget")) ok = count(o.budget) && o.budget > 0;
        else if (!std::strcmp(argv[i], "--plays")) ok = count(o.plays) && o.plays > 0;
        else if (!std::strcmp(argv[i], "--threads"))
            ok = count(o.threads) && o.threads > 0 && o.threads <= 1024;
        else ok = false;
        if (!ok) {
            std::fprintf(stderr,
                         "usage: dealgen --out FILE [--per-level N] [--seed S] [--budget NODES] [--plays P] "
                         "[--threads T]\n");
            return 2;
        }
    }
    if (o.out.empty()) {
        std::fprintf(stderr, "dealgen: --out is required\n");
        return 2;
    }
    const unsigned threads = static_cast<unsigned>(o.threads);
    const size_t wanted = static_cast<size_t>(o.perLevel) * kDifficultyLevels;

    // Candidates are numbered; the pool keeps the first `wanted` proven wins in number order, so a run
    // gives the same table whatever the thread count.
    std::vector<RatedDeal> pool;
    // lost counts deals the solver proved unwinnable, unknown those it left undecided; neither
    // kind enters the pool.
    size_t tried = 0, lost = 0, unknown = 0;
    while (pool.size() < wanted) {
        // Asks for a quarter more than is still needed, and at least 256: 5500 missing gives 6875
        // candidates, 100 missing gives 256.
        const size_t batch = std::max<size_t>(256, (wanted - pool.size()) * 5 / 4);
        // Sized before the workers start, so each one fills its own slots without a lock and
        // nothing is reallocated under it.
        std::vector<RatedDeal> found(batch);
        std::vector<solver::Outcome> outcome(batch);
        ParallelFor(batch, threads, [&](size_t k) {
            // One solver per worker thread, used for all the deals that thread takes in this
            // batch; each ParallelFor call starts new threads and so new solvers.
            thread_local solver::KlondikeSolver solver(solver::SolverOptions{o.budget});
            RatedDeal& d = found[k];
            // Ids start at 1 and run on across batches: after a first batch of 6875 the next id is
            // 6876. tried changes only once the workers have joined.
            d.id = static_cast<int>(tried + k + 1);
            // The deal follows from the seed and the id alone, not from the thread that makes it.
            d.deal = solver::RandomDeal(o.seed * 0x100000001b3ULL + static_cast<uint64_t>(d.id));
            solver::SolveResult r = solver.Solve(d.deal);
            outcome[k] = r.outcome;
            d.solverNodes = r.nodes;
            d.solutionMoves = static_cast<int>(r.moves.size());
        });
        // Walks the batch in id order whatever order the workers finished in. It stops when the
        // pool is full, so lost and unknown leave out the rest of the batch, while tried includes
        // it.
        for (size_t k = 0; k < batch && pool.size() < wanted; ++k) {
            if (outcome[k] == solver::Outcome::Won) pool.push_back(found[k]);
            else if (outcome[k] == solver::Outcome::Lost) ++lost;
            else ++unknown;
        }
        tried += batch;
        std::fprintf(stderr, "dealgen: %zu of %zu deals proven winnable (%zu tried)\n", pool.size(), wanted,
                     tried);
    }

    // Mixing the id into the seed gives each deal its own games, again independent of the thread
    // count.
    ParallelFor(pool.size(), threads, [&](size_t k) {
        pool[k].blindWinShare = BlindWinShare(pool[k].deal, static_cast<int>(o.plays),
                                              o.seed ^ static_cast<uint64_t>(pool[k].id));
    });
    // Has to wait for every win share, since levels come from comparing the whole pool.
    AssignDifficulties(pool);

    if (!WriteAtomic(o.out, FormatHandTable(pool))) {
        std::fprintf(stderr, "dealgen: cannot write %s\n", o.out.c_str());
        return 1;
    }

    // The summary goes to stdout and the progress lines to stderr, so the two can be redirected
    // apart.
    std::printf("deals=%zu lost=%zu unknown=%zu budget=%llu plays=%llu seed=%llu\n", pool.size(), lost,
                unknown, static_cast<unsigned long long>(o.budget), static_cast<unsigned long long>(o.plays),
                static_cast<unsigned long long>(o.seed));
    std::printf("difficulty count blind_win_share solver_nodes solution_moves\n");
    for (int level = 0; level < kDifficultyLevels; ++level) {
        size_t count = 0;
        double share = 0, nodes = 0, moves = 0;
        for (const RatedDeal& d : pool) {
            if (d.difficulty != level) continue;
            ++count;
            share += d.blindWinShare;
            nodes += static_cast<double>(d.solverNodes);
            moves += d.solutionMoves;
        }
        // Skips a level without deals, for which the averages would divide by zero.
        if (count == 0) continue;
        std::printf("%d %zu %.3f %.0f %.0f\n", level, count, share / count, nodes / count, moves / count);
    }
    return 0;
}
