/*
 * Chooses a difficulty for the next hand, asks the hands table for one unused hand of that
 * difficulty, and records it as used. Progress lives in GamePrefsStore: each request reads the
 * stored state first and writes the used list back before returning. The placement and normal
 * strategies share the hands index and one used list, while the guarantee strategy has its own
 * list. The index is only read here, so moving to the next entry is up to the caller.
 */
#include "core/deal/hand_strategy.h"

#include <algorithm>
#include <utility>

#include "core/deal/hands_query.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_random.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

// Returns a hand in every case. The built-in hand is the last resort and is not checked against
// the used list, so it can be dealt again.
HandRecord FirstOrBuiltIn(int32_t min, int32_t max, const std::vector<int32_t>& used,
                          std::string_view failLine) {
    auto hands = HandsQuery::QueryHands(min, max, used, 1);
    if (!hands.empty()) return std::move(hands.front());
    KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, failLine);
    return HandRecord::BuiltInHand();
}

std::vector<std::string> SplitBars(const std::string& text) {
    std::vector<std::string> out;
    // Without this return, empty text would give one empty entry, and a missing order would look
    // like an order of length 1.
    if (text.empty()) return out;
    size_t start = 0;
    while (true) {
        const size_t bar = text.find('|', start);
        out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

std::string JoinBars(const std::vector<std::string>& parts) {
    std::string s;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) s += "|";
        s += parts[i];
    }
    return s;
}

}  // namespace

const std::vector<int>& PlacementStrategy::DefaultDifficulties() {
    static const std::vector<int> list{1, 4, 7, 4, 6, 4, 2, 4, 3, 5};
    return list;
}

HandRecord PlacementStrategy::RequestNewHand() {
    const int32_t i = GamePrefsStore::GetHandsIndex();
    // If nothing is stored, the list already held by this object stays in use.
    if (auto stored = GamePrefsStore::GetLastHandsIds()) usedHandIds = *stored;
    auto list = CoreServices::Config().GetIntList("strategy_first10_card", DefaultDifficulties());
    // A configured list can be empty, and list.back() below needs at least one entry.
    if (list.empty()) list = DefaultDifficulties();
    difficultyCount = static_cast<int32_t>(list.size());
    // An index outside the list takes the last entry. With the default ten entries, index 1 gives
    // difficulty 4 and index 12 gives 5.
    const int d = (i >= 0 && i < difficultyCount) ? list[i] : list.back();
    HandRecord hand = FirstOrBuiltIn(d, d, usedHandIds, "Placement Strategy RequestNewHand(), hand = null");
    AddUsedHand(hand.Id());
    return hand;
}

void PlacementStrategy::AddUsedHand(int32_t handId) {
    usedHandIds.push_back(handId);
    GamePrefsStore::SetLastHandsIds(usedHandIds);
}

std::vector<std::string> NormalStrategy::RangesForLevel(PlayerDifficulty level) {
    switch (level) {
        case PlayerDifficulty::VeryEasy:
            return CoreServices::Config().GetStringList("strategy_dif_veryeasy",
                                                        {"1-2", "1-2", "1-2", "1-2", "3-10"});
        case PlayerDifficulty::Easy:
            return CoreServices::Config().GetStringList("strategy_dif_easy",
                                                        {"1-2", "1-2", "1-2", "3-4", "5-10"});
        case PlayerDifficulty::Normal:
            return CoreServices::Config().GetStringList("strategy_dif_normal",
                                                        {"1-2", "3-4", "3-4", "3-4", "5-10"});
        case PlayerDifficulty::Hard:
            return CoreServices::Config().GetStringList("strategy_dif_hard",
                                                        {"1-4", "5-6", "5-6", "5-6", "7-10"});
        // Takes every level not named above, UnSelected included.
        default:
            return CoreServices::Config().GetStringList("strategy_dif_veryhard",
                                                        {"1-8", "7-8", "7-8", "7-8", "9-10"});
    }
}

// Index 0 draws a new order of ranges and stores it; later indexes read that stored order, so each
// position is used in turn. With "1-2|3-10|1-2|1-2|1-2" stored, index 1 asks for difficulties 3 to
// 10.
HandRecord NormalStrategy::RequestNewHand() {
    const int32_t i = GamePrefsStore::GetHandsIndex();
    level = ParsePlayerDifficulty(GamePrefsStore::GetLastLevel());
    if (auto stored = GamePrefsStore::GetLastHandsIds()) usedHandIds = *stored;
    std::vector<std::string> order = SplitBars(GamePrefsStore::GetHandOrder());
    // A stored order too short for the index (never in the normal flow) is drawn again.
    if (i == 0 || i < 0 || static_cast<size_t>(i) >= order.size()) {
        if (i != 0) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay,
                            "stored hand order {0} has no entry {1}; drawn again",
                            GamePrefsStore::GetHandOrder(), i);
        }
        order = RangesForLevel(level);
        for (size_t k = 0; k < order.size(); ++k) {
            // Swapping only moves entries, so the order keeps the same ranges, as often as the
            // level lists them. NextInt must return an index below the size it is given.
            std::swap(order[k], order[CoreRandom::NextInt(static_cast<int>(order.size()))]);
        }
    }
    HandRecord hand;
    // Happens only when the configured range list is itself empty; difficulty 1 is then used.
    if (order.empty()) {
        hand = FirstOrBuiltIn(1, 1, usedHandIds, "Normal Strategy RequestNewHand(), hand = null");
    } else {
        const std::string& range =
            order[std::min<size_t>(static_cast<size_t>(std::max(i, 0)), order.size() - 1)];
        hand = FirstOrBuiltIn(HandsQuery::ParseRangeBound(range, true),
                              HandsQuery::ParseRangeBound(range, false), usedHandIds,
                              "Normal Strategy RequestNewHand(), hand = null");
    }
    AddUsedHand(hand.Id());
    // Must be saved even when unchanged by the draw, as the next index reads its range from here.
    GamePrefsStore::SetHandOrder(JoinBars(order));
    return hand;
}

void NormalStrategy::AddUsedHand(int32_t handId) {
    usedHandIds.push_back(handId);
    GamePrefsStore::SetLastHandsIds(usedHandIds);
}

HandRecord GuaranteeStrategy::RequestNewHand() {
    winMode = GamePrefsStore::GetGuaranteeStatus() == 1;
    if (auto stored = GamePrefsStore::GetLastGuaranteeHandsIds()) usedHandIds = *stored;
    // A stored status of 1 asks for difficulty 10, and any other value asks for difficulty 1. The
    // range is this single difficulty, so once its unused hands run out the built-in hand is
    // dealt.
    const int d = winMode ? 10 : 1;
    HandRecord hand =
        FirstOrBuiltIn(d, d, usedHandIds,
                       winMode ? "Guarantee Strategy RequestNewHand() innerStatus, hand = null"
                               : "Guarantee Strategy RequestNewHand() not innerStatus, hand = null");
    AddUsedHand(hand.Id());
    return hand;
}

void GuaranteeStrategy::AddUsedHand(int32_t handId) {
    usedHandIds.push_back(handId);
    // Saved under its own key, so hands dealt in this phase do not count as used for the other two
    // strategies.
    GamePrefsStore::SetLastGuaranteeHandsIds(usedHandIds);
}

}  // namespace sol
