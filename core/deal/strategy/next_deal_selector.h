#pragma once
// Free play with a stored-hand share below 1: mixes random shuffles and stored hands of a middle
// difficulty in shuffled sequences of four, and answers five wins or five losses in a row with a
// deal of the hardest or the easiest difficulty.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/deal/hand_record.h"
#include "foundation/singleton.h"

namespace sol {

enum class DealStrategyKind : int32_t { random = 1, living = 2 };

class NextDealSelector : public Singleton<NextDealSelector> {
public:
    std::optional<HandRecord> SelectDeal();

    // At least 5 results, the last 5 all equal to value.
    static bool LastResultsAllEqual(const std::vector<int32_t>& results, int32_t value);
    // floor(share * 4) living entries and the rest random, in random order.
    static std::vector<int32_t> BuildSequence();
    static std::optional<HandRecord> DifficultyDeal(int32_t min, int32_t max);
    // Id -1, difficulty -1, a uniformly shuffled deck.
    static HandRecord RandomDeal();
};

}  // namespace sol
