/*
 * Picks the next free-play deal when random and stored hands are mixed. A full fixed-hand share
 * hands the choice to the adaptive manager; otherwise five equal results in a row bring a hard or
 * easy hand, and failing that a shuffled four-entry plan says whether this round is a stored or a
 * random deal. The recent results, the plan and the position in it live in the preferences, so the
 * mix continues across runs.
 */
#include "core/deal/strategy/next_deal_selector.h"

#include <algorithm>
#include <cmath>

#include "core/deal/deal_creator.h"
#include "core/deal/hands_query.h"
#include "core/deal/strategy/game_strategy_manager.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_random.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"

namespace sol {

// Looks at the last five entries; a shorter history does not count as a streak.
bool NextDealSelector::LastResultsAllEqual(const std::vector<int32_t>& results, int32_t value) {
    if (results.size() < 5) return false;
    return std::all_of(results.end() - 5, results.end(), [value](int32_t r) { return r == value; });
}

std::vector<int32_t> NextDealSelector::BuildSequence() {
    const float share = GamePrefsStore::GetRandomModeFixedHandPercent();
    // The share is rounded down to whole rounds out of four: 0.5 gives 2 and 0.3 gives 1. A value
    // that is not finite has no valid integer conversion and counts as 0.
    int living = std::isfinite(share) ? static_cast<int>(std::floor(share * 4.0f)) : 0;
    living = std::clamp(living, 0, 4);
    std::vector<int32_t> entries;
    for (int i = 0; i < 4; ++i)
        entries.push_back(
            static_cast<int32_t>(i < living ? DealStrategyKind::living : DealStrategyKind::random));
    std::vector<int32_t> sequence;
    while (!entries.empty()) {
        // Drawing entries without putting them back shuffles their order but keeps the exact
        // number of each kind in the plan.
        const int pick = CoreRandom::NextInt(static_cast<int>(entries.size()));
        sequence.push_back(entries[static_cast<size_t>(pick)]);
        entries.erase(entries.begin() + pick);
    }
    return sequence;
}

// Nothing is excluded, so the same hand can turn up again; an empty result means no stored hand
// lies in the range.
std::optional<HandRecord> NextDealSelector::DifficultyDeal(int32_t min, int32_t max) {
    auto hands = HandsQuery::QueryHands(min, max, {}, 1);
    if (hands.empty()) return std::nullopt;
    return std::move(hands.front());
}

// No stored row stands behind a shuffled hand, so the two leading numbers are -1.
HandRecord NextDealSelector::RandomDeal() { return HandRecord(-1, -1, DealCreator::ShuffledIds()); }

std::optional<HandRecord> NextDealSelector::SelectDeal() {
    const int32_t w = GamePrefsStore::GetLastGameState() == GameEndState::END ? 1 : 0;
    if (GamePrefsStore::GetRandomModeFixedHandPercent() >= 1.0f)
        return GameStrategyManager::Instance().SelectHand(w == 1);

    if (CoreServices::Config().GetInt("random_gur_switch", 1) == 1) {
        std::vector<int32_t> results =
            GamePrefsStore::GetRandomModeLast5RoundResult().value_or(std::vector<int32_t>{});
        results.push_back(w);
        while (results.size() > 5) results.erase(results.begin());
        GamePrefsStore::SetRandomModeLast5RoundResult(results);
        // Five wins ask for difficulty 10, five losses for difficulty 1. The history is cleared on
        // a match, so five new results are needed before the next one, and the position in the
        // plan does not move in that round.
        for (int32_t value : {1, 0}) {
            if (!LastResultsAllEqual(results, value)) continue;
            const int32_t d = value == 1 ? 10 : 1;
            GamePrefsStore::SetRandomModeLast5RoundResult(std::nullopt);
            return DifficultyDeal(d, d);
        }
    }

    const int32_t k = GamePrefsStore::GetRandomModeRoundCounter();
    std::optional<std::vector<int32_t>> sequence;
    if (k != 0) {
        sequence = GamePrefsStore::GetRandomModeRoundModes();
    } else {
        sequence = BuildSequence();
        GamePrefsStore::SetRandomModeRoundModes(sequence);
    }
    if (!sequence || k < 0 || static_cast<size_t>(k) >= sequence->size()) {
        // A stored sequence that does not reach the counter would otherwise stick for good.
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay,
                        "RandomModeRoundModes has no entry {0}; starting over", k);
        GamePrefsStore::SetRandomModeRoundCounter(0);
        return RandomDeal();
    }
    const int32_t entry = (*sequence)[static_cast<size_t>(k)];
    // The position moves on before the deal is made, so a query without a hand does not repeat the
    // same entry. After index 3 of a four-entry plan it returns to 0, and the next round that gets
    // here builds a new plan.
    GamePrefsStore::SetRandomModeRoundCounter(static_cast<size_t>(k) + 1 == sequence->size() ? 0 : k + 1);
    if (entry == static_cast<int32_t>(DealStrategyKind::living)) {
        std::vector<int> range = CoreServices::Config().GetIntList("game_random_dif", {3, 5});
        if (range.empty()) range = {3, 5};
        // A configured list with one entry is used as both bounds: {4} asks for difficulty 4
        // exactly.
        return DifficultyDeal(range[0], range.size() >= 2 ? range[1] : range[0]);
    }
    if (entry == static_cast<int32_t>(DealStrategyKind::random)) return RandomDeal();
    return std::nullopt;
}

}  // namespace sol
