/*
 * Keeps the deck for the next game and fills it either from a stored hand or by a shuffle.
 * CreateNewCards picks the route, CreateDealCards asks the registered strategies for a hand, and a
 * failure there ends in ShuffleRandom, so a deal request still yields a full deck. The hand id and
 * difficulty are written to the session data along with the deck, so the two describe the same
 * deal.
 */
#include "core/deal/deal_creator.h"

#include <algorithm>

#include "core/deal/deal_strategy_provider.h"
#include "core/game/game_session_data.h"
#include "core/services/core_random.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"

namespace sol {

// Starts with the cards in id order, so the deck is complete before the first shuffle or stored
// hand.
DealCreator::DealCreator() {
    for (int i = 0; i < DeckSize; ++i) cards[static_cast<size_t>(i)] = CardModel::FromId(i);
}

void DealCreator::CreateNewCards(NewGameMode way, GameSessionData& data) {
    KPLog::Log("DeckCreator CreateNewCards way:" + std::string(EnumName(way)));
    switch (way) {
        case NewGameMode::Deal:
        case NewGameMode::Replace:
            // The challenge mode always plays draw one with classic scoring, so its stored hands
            // do not depend on the free-play settings.
            if (CoreServices::Table().GetGameMode() == GameModeType::stage ||
                (CoreServices::PlayerData().PreferredDrawMode() == DrawMode::draw_1 &&
                 CoreServices::PlayerData().PreferredScoringMode() == ScoringMode::classic)) {
                CreateDealCards(way, data);
            } else {
                ShuffleRandom(data);
            }
            break;
        case NewGameMode::Random:
            ShuffleRandom(data);
            break;
        // These two modes leave both the deck and the session data as they are.
        case NewGameMode::None:
        case NewGameMode::Replay:
            break;
    }
}

void DealCreator::CreateDealCards(NewGameMode way, GameSessionData& data) {
    // Stays empty when no provider is registered, when the mode is neither traditional nor stage,
    // or when the strategy has no hand. All three cases reach the shuffle below.
    std::optional<HandRecord> hand;
    IDealStrategyProvider* strategies = CoreServices::DealStrategies();
    const GameModeType mode = CoreServices::Table().GetGameMode();
    if (strategies) {
        if (mode == GameModeType::traditional) {
            const IPlayerDataHooks& player = CoreServices::PlayerData();
            const GameEndState last = player.LastGameState();
            if (last == GameEndState::NEVER) {
                hand = strategies->SelectFirstHand();
            } else if (player.IsRandomModeFixedHandPercentBelowOne()) {
                hand = strategies->SelectNextDeal();
            } else {
                // SelectHand also counts the result it is given, so it must be called once per
                // deal, not as a harmless query.
                hand = strategies->SelectHand(last == GameEndState::END);
            }
        } else if (mode == GameModeType::stage) {
            hand = strategies->SelectStageHand(way);
        }
    }
    if (hand && !hand->IsFullDeck()) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay,
                        "stored hand is not a full deck: " + hand->ToString());
        // Dropping the bad hand sends it down the same fallback path as a missing one.
        hand.reset();
    }
    if (!hand) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay,
                        "ERROE ERROR ERROR ERROR!!!!!!!! CreateDealCards Fail");
        ShuffleRandom(data);
        return;
    }
    // The result can be ignored because IsFullDeck has already made the check on which UseHand
    // could fail.
    UseHand(*hand, data);
}

bool DealCreator::UseHand(const HandRecord& hand, GameSessionData& data) {
    // The deck is set first, so a rejected hand returns before the id or difficulty is touched.
    if (!SetDeckFromIds(hand.CardIds())) return false;
    data.SetHandDifficulty(hand.Difficulty());
    data.SetHandId(hand.Id());
    return true;
}

std::vector<int32_t> DealCreator::ShuffledIds() {
    std::vector<int32_t> remaining(DeckSize);
    for (int i = 0; i < DeckSize; ++i) remaining[static_cast<size_t>(i)] = i;
    std::vector<int32_t> out;
    out.reserve(DeckSize);
    while (!remaining.empty()) {
        const int n = static_cast<int>(remaining.size());
        // Scales the draw to an index into the ids still left: with 52 left, 0.5 gives 26. The min
        // keeps the index at n - 1 if the product ever reaches n, which would otherwise read past
        // the end.
        const int pos = std::min(n - 1, static_cast<int>(CoreRandom::NextDouble() * n));
        out.push_back(remaining[static_cast<size_t>(pos)]);
        remaining.erase(remaining.begin() + pos);
    }
    return out;
}

void DealCreator::ShuffleRandom(GameSessionData& data) {
    const auto ids = ShuffledIds();
    for (int i = 0; i < DeckSize; ++i)
        cards[static_cast<size_t>(i)] = CardModel::FromId(ids[static_cast<size_t>(i)]);
    // -1 for both values marks a deck that came from no stored hand; a default HandRecord has the
    // same values.
    data.SetHandDifficulty(-1);
    data.SetHandId(-1);
}

bool DealCreator::SetDeckFromIds(const std::vector<int32_t>& ids) {
    // The whole list is checked before the first card is written, so a bad list cannot leave a
    // half-changed deck.
    if (!IsPermutationOfDeck(ids)) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "deck ids are not 52 distinct ids 0-51: {0}",
                        JoinIntList(ids, "|"));
        return false;
    }
    for (int i = 0; i < DeckSize; ++i)
        cards[static_cast<size_t>(i)] = CardModel::FromId(ids[static_cast<size_t>(i)]);
    return true;
}

std::vector<int32_t> DealCreator::CardIds() const {
    std::vector<int32_t> ids;
    ids.reserve(DeckSize);
    for (const auto& c : cards) ids.push_back(c.id);
    return ids;
}

}  // namespace sol
