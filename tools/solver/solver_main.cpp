// klondike_solver: decides deals of draw one with classic rules, seeing every card.
//   klondike_solver [--budget N] DEAL          DEAL = 52 card ids joined with "|"
//   klondike_solver [--budget N] [--threads T] [--quiet] --random COUNT SEED
// With --random every deal gets a line (outcome, solver effort, and for winnable deals the win share
// of the blind player that rates the shipped hands); --quiet prints only the totals, for timing.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/dealgen/blind_player.h"
#include "tools/solver/klondike_solver.h"

using namespace sol::solver;

namespace {

// Returns the exit status for bad arguments, so main can write return Usage(). Status 2 stays
// apart from the 0 and 1 that SolveOne gives for a solved deal.
int Usage() {
    std::fprintf(stderr,
                 "usage: klondike_solver [--budget N] DEAL\n"
                 "       klondike_solver [--budget N] [--threads T] [--quiet] --random COUNT SEED\n"
                 "DEAL is 52 card ids (0-51, id = (rank-1)*4 + suit) joined with '|'.\n");
    return 2;
}

// Accepts text only if strtoull consumes it to the end: an empty string leaves end at text, and
// "12x" stops at the x. errno is cleared first because strtoull sets it on overflow but never
// resets it. On failure out keeps its old value.
bool ParseCount(const char* text, uint64_t& out) {
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0') return false;
    out = v;
    return true;
}

// Exit status is 0 for a win, 1 for lost or unknown alike, and 2 for a malformed deal; scripts
// that must tell lost from unknown have to read the printed outcome.
int SolveOne(const std::string& text, uint64_t budget) {
    auto deal = ParseDeal(text);
    if (!deal) {
        std::fprintf(stderr, "not a deal: expected 52 distinct ids 0-51 joined with '|'\n");
        return 2;
    }
    KlondikeSolver solver(SolverOptions{budget});
    SolveResult r = solver.Solve(*deal);
    std::printf("%s nodes=%llu moves=%zu\n", OutcomeName(r.outcome), static_cast<unsigned long long>(r.nodes),
                r.moves.size());
    if (r.outcome == Outcome::Won) {
        std::string line;
        for (size_t i = 0; i < r.moves.size(); ++i) {
            if (i) line += ' ';
            line += ToString(r.moves[i]);
        }
        std::printf("%s\n", line.c_str());
    }
    return r.outcome == Outcome::Won ? 0 : 1;
}

// Workers take deal indices from one shared counter, so a slow deal holds up just its own thread.
// Needs count and threads above zero, which main checks, since the totals divide by both.
int RateRandom(uint64_t count, uint64_t seed, uint64_t budget, unsigned threads, bool quiet) {
    std::atomic<uint64_t> next{0}, won{0}, lost{0}, nodes{0};
    // Sized before the threads start: each worker writes only the slots of the indices it took, so
    // no lock is needed and the vector never reallocates.
    std::vector<std::string> lines(quiet ? 0 : count);
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            KlondikeSolver solver(SolverOptions{budget});
            // The atomic post-increment hands out each index once; a worker stops at its first
            // index past the end.
            for (uint64_t i = next++; i < count; i = next++) {
                // The deal depends only on seed and index, not on the thread: seed 2, index 5
                // gives 2000011. Neighbouring seeds share no deals until count exceeds 1000003.
                Deal deal = RandomDeal(seed * 1000003ULL + i);
                SolveResult r = solver.Solve(deal);
                nodes += r.nodes;
                if (!quiet) {
                    char head[160];
                    std::snprintf(head, sizeof head, "%llu %s nodes=%llu moves=%zu",
                                  static_cast<unsigned long long>(i), OutcomeName(r.outcome),
                                  static_cast<unsigned long long>(r.nodes), r.moves.size());
                    std::string line = head;
                    if (r.outcome == Outcome::Won) {
                        char share[48];
                        std::snprintf(share, sizeof share, " blind_win_share=%.2f",
                                      sol::dealgen::BlindWinShare(deal, 100, seed ^ i));
                        line += share;
                    }
                    lines[i] = line + " " + FormatDeal(deal);
                }
                // Unknown is not counted here; it is derived below as count minus decided.
                if (r.outcome == Outcome::Won) ++won;
                if (r.outcome == Outcome::Lost) ++lost;
            }
        });
    }
    // Joining first makes every slot complete, and the lines then print in index order whatever
    // order the deals finished in.
    for (auto& t : pool) t.join();
    for (const std::string& line : lines) std::printf("%s\n", line.c_str());
    // Taken after the printing, so without --quiet the time also covers the blind player and the
    // output.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // With 1000 deals, 800 won and 150 lost, decided is 950 and unknown prints as 50 (5.0%).
    uint64_t decided = won + lost;
    std::printf("deals=%llu budget=%llu threads=%u seconds=%.2f\n", static_cast<unsigned long long>(count),
                static_cast<unsigned long long>(budget), threads, seconds);
    std::printf("winnable=%llu (%.1f%%) lost=%llu (%.1f%%) unknown=%llu (%.1f%%)\n",
                static_cast<unsigned long long>(won.load()), 100.0 * won / count,
                static_cast<unsigned long long>(lost.load()), 100.0 * lost / count,
                static_cast<unsigned long long>(count - decided), 100.0 * (count - decided) / count);
    std::printf("decided per second=%.1f (%.1f per thread) nodes per deal=%.0f\n", decided / seconds,
                decided / seconds / threads, static_cast<double>(nodes) / count);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    uint64_t budget = 2'000'000;
    // hardware_concurrency may return 0 when the count is not known, hence the floor of one.
    uint64_t threads = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::string> rest;
    bool random = false, quiet = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--budget") && i + 1 < argc) {
            if (!ParseCount(argv[++i], budget) || budget == 0) return Usage();
        } else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) {
            // The cap also keeps the later cast to unsigned lossless.
            if (!ParseCount(argv[++i], threads) || threads == 0 || threads > 1024) return Usage();
        } else if (!std::strcmp(argv[i], "--quiet")) {
            quiet = true;
        } else if (!std::strcmp(argv[i], "--random")) {
            // Only sets the mode; COUNT and SEED are collected in rest, so options may stand
            // between or after them.
            random = true;
        } else {
            rest.push_back(argv[i]);
        }
    }
    if (random) {
        uint64_t count = 0, seed = 0;
        if (rest.size() != 2 || !ParseCount(rest[0].c_str(), count) || !ParseCount(rest[1].c_str(), seed) ||
            count == 0)
            return Usage();
        return RateRandom(count, seed, budget, static_cast<unsigned>(threads), quiet);
    }
    if (rest.size() != 1) return Usage();
    return SolveOne(rest[0], budget);
}
