#pragma once
// The order of the 52 cards of the next game: a uniform shuffle, a stored hand chosen by the deal
// strategies, or the deal of a saved table.
#include <array>
#include <cstdint>
#include <vector>

#include "core/cards/card_model.h"
#include "core/deal/hand_record.h"
#include "core/game_define.h"
#include "foundation/singleton.h"

namespace sol {

class GameSessionData;

class DealCreator : public Singleton<DealCreator> {
public:
    static constexpr int DeckSize = 52;

    DealCreator();

    // `data` is the live game that receives the dealt hand's id and difficulty.
    void CreateNewCards(NewGameMode way, GameSessionData& data);
    void CreateDealCards(NewGameMode way, GameSessionData& data);
    void ShuffleRandom(GameSessionData& data);
    // False, leaving the deck unchanged, unless the ids are 52 distinct ids 0-51.
    bool SetDeckFromIds(const std::vector<int32_t>& ids);
    // Takes a hand's deck; false (deck and data unchanged) when the hand is not a full deck.
    bool UseHand(const HandRecord& hand, GameSessionData& data);

    const std::array<CardModel, DeckSize>& Cards() const { return cards; }
    int CardCount() const { return DeckSize; }
    const CardModel& GetCard(int i) const { return cards[static_cast<size_t>(i)]; }
    std::vector<int32_t> CardIds() const;

    // A uniformly shuffled list of the 52 ids (the draw ShuffleRandom makes).
    static std::vector<int32_t> ShuffledIds();

private:
    std::array<CardModel, DeckSize> cards;
};

}  // namespace sol
