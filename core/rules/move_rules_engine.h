#pragma once
// Klondike placement rules and the searches built on them: tap-to-move targets, targets by pile,
// stock draws, moving runs and cover tests. Answers are move records; no target means
// positionStatus no. Works on the piles of one GameSessionData. Where a pile lies on screen is
// the table's business (the table's layout finds drop targets with FindPileTarget).
#include <cstdint>
#include <optional>
#include <vector>

#include "core/cards/card_model.h"
#include "core/game/game_session_data.h"
#include "core/game/move_record.h"
#include "foundation/singleton.h"

namespace sol {

class CardView;

class MoveRulesEngine : public Singleton<MoveRulesEngine> {
public:
    // The process-wide engine searches the process-wide live data.
    MoveRulesEngine() : MoveRulesEngine(GameSessionData::Instance()) {}
    explicit MoveRulesEngine(GameSessionData& data) : data_(data) {}
    MoveRulesEngine(const MoveRulesEngine&) = delete;
    MoveRulesEngine& operator=(const MoveRulesEngine&) = delete;

    // The live data searched.
    GameSessionData& Data() const { return data_; }

    // Placement rules.
    static bool CanPlaceOnTableau(const std::vector<Pile>& columns, const CardModel& card, int column);
    static bool CanPlaceOnFoundation(const std::vector<Pile>& piles, const CardModel& card, int pile);

    // Target searches.
    // The move of the card onto one pile (SOLITAIRE column or RESULT foundation `index`) when the
    // rules accept it there, else no target.
    MoveRecord FindPileTarget(const CardView* card, CardAreaType area, int index) const;
    MoveRecord FindTableauTarget(const CardView* card) const;
    MoveRecord FindFoundationTarget(const CardView* card) const;
    // By the card's pile: stock → foundations; tableau → foundations then tableau, or only the
    // tableau when covered; waste → foundations then tableau; foundation → tableau then foundations.
    MoveRecord FindMoveForCard(const CardView* card, bool covered) const;
    MoveRecord GetStockDrawMove() const;

    // Runs and cover.
    // The cards lying on a tableau card, bottom to top; none when it is not in the tableau or is
    // its column's last card.
    std::optional<std::vector<CardView*>> GetCardsAbove(const CardView* card) const;
    std::vector<CardView*> GetMovingRun(CardView* card) const;
    bool IsCoveredInTableau(const CardView* card) const;

    // Deal animation counter.
    void ResetDealCount();
    void AddDealtCard() { ++dealtCardCount_; }
    int32_t GetDealtCardCount() const { return dealtCardCount_; }
    bool IsDealFinished() const { return dealtCardCount_ >= dealTotal_; }

private:
    GameSessionData& data_;
    int32_t dealtCardCount_ = 0;
    int32_t dealTotal_ = 0;
};

}  // namespace sol
