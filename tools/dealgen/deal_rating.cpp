/*
 * Grades deals against one another and writes them out as a table. AssignDifficulties sorts a list
 * of indices, first by solver nodes and then by hardness, so the pool itself keeps its order.
 * FormatHandTable sorts its own copy.
 */
#include "tools/dealgen/deal_rating.h"

#include <algorithm>
#include <numeric>

namespace sol::dealgen {

void AssignDifficulties(std::vector<RatedDeal>& pool, int levels) {
    const size_t n = pool.size();
    if (n == 0 || levels <= 0) return;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);

    // Percentile of solver effort, with equal effort sharing the mean rank.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return pool[a].solverNodes != pool[b].solverNodes ? pool[a].solverNodes < pool[b].solverNodes
                                                          : pool[a].id < pool[b].id;
    });
    for (size_t i = 0; i < n;) {
        size_t j = i;
        while (j < n && pool[order[j]].solverNodes == pool[order[i]].solverNodes) ++j;
        // Ties fill positions i to j - 1 and share their mean: in a pool of 5, a tie at positions
        // 1 and 2 gives 1.5 / 4 = 0.375. A single deal gets 0, avoiding a division by zero.
        double percentile = n > 1 ? ((i + j - 1) / 2.0) / (n - 1) : 0.0;
        for (size_t k = i; k < j; ++k)
            pool[order[k]].hardness = 0.8 * (1.0 - pool[order[k]].blindWinShare) + 0.2 * percentile;
        i = j;
    }

    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return pool[a].hardness != pool[b].hardness ? pool[a].hardness < pool[b].hardness
                                                    : pool[a].id < pool[b].id;
    });
    // With 22 deals and 11 levels, ranks 0 and 1 get level 0 and ranks 20 and 21 level 10. If n
    // doesn't divide evenly, level sizes differ by at most one.
    for (size_t rank = 0; rank < n; ++rank)
        pool[order[rank]].difficulty = static_cast<int>(rank * static_cast<size_t>(levels) / n);
}

std::string FormatHandTable(std::vector<RatedDeal> pool) {
    std::sort(pool.begin(), pool.end(), [](const RatedDeal& a, const RatedDeal& b) {
        return a.difficulty != b.difficulty ? a.difficulty < b.difficulty : a.id < b.id;
    });
    std::string out = "hand_id,difficult,hand_info\n";
    out += "int,int,string\n";
    out += "deal id,difficulty 0 easiest to 10 hardest,card ids in deal order\n";
    for (const RatedDeal& d : pool) {
        out += std::to_string(d.id);
        out += ',';
        out += std::to_string(d.difficulty);
        out += ',';
        out += solver::FormatDeal(d.deal);
        out += '\n';
    }
    return out;
}

}  // namespace sol::dealgen
