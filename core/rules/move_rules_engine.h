#pragma once
// Klondike placement rules and the searches built on them: tap-to-move targets, drop targets,
// stock draws, moving runs and cover tests. Answers are move records; no target means
// positionStatus no. Works on the piles of one GameSessionData.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/cards/card_model.h"
#include "core/game/game_session_data.h"
#include "core/game/move_record.h"
#include "core/services/table_service.h"
#include "foundation/singleton.h"

namespace sol {

class CardView;

struct UvRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class MoveRulesEngine : public Singleton<MoveRulesEngine> {
public:
    // Layout constants in design pixels.
    static constexpr int kCardWidth = 160;
    static constexpr int kCardHeight = 238;
    static constexpr int kDropHalfWidth = 165;
    static constexpr float kDropHalfHeight = 245.0f;
    static constexpr float kTableauTopY = 815.0f;
    static constexpr float kFaceDownStep = 45.0f;
    static constexpr float kFaceUpStep = 75.0f;

    MoveRulesEngine() = default;
    explicit MoveRulesEngine(GameSessionData* data) : data_(data) {}

    // The live data searched (GameSessionData::Instance() unless bound otherwise).
    void BindGameData(GameSessionData* data) { data_ = data; }
    GameSessionData& Data() const { return data_ ? *data_ : GameSessionData::Instance(); }

    // Placement rules.
    static bool CanPlaceOnTableau(const std::vector<Pile>& columns, const CardModel& card, int column);
    static bool CanPlaceOnFoundation(const std::vector<Pile>& piles, const CardModel& card, int pile);

    // Target searches.
    MoveRecord FindTableauTarget(const CardView* card) const;
    MoveRecord FindFoundationTarget(const CardView* card) const;
    // By the card's pile: stock → foundations; tableau → foundations then tableau, or only the
    // tableau when covered; waste → foundations then tableau; foundation → tableau then foundations.
    MoveRecord FindMoveForCard(const CardView* card, bool covered) const;
    // `position` is the card's position in the card root's local space.
    MoveRecord FindDropTarget(const CardView* card, bool covered, TablePoint position) const;
    MoveRecord FindFoundationDropTarget(const CardView* card, TablePoint position) const;
    MoveRecord FindTableauDropTarget(const CardView* card, TablePoint position) const;
    MoveRecord GetStockDrawMove() const;

    // Runs and cover.
    // The cards lying on a tableau card, bottom to top; none when it is not in the tableau or is
    // its column's last card.
    std::optional<std::vector<CardView*>> GetCardsAbove(const CardView* card) const;
    std::vector<CardView*> GetMovingRun(CardView* card) const;
    bool IsCoveredInTableau(const CardView* card) const;

    // Layout.
    float GetTableauSlotY(int column, int cardCount) const;
    float GetNextSlotY(int column) const;
    static UvRect GetCardFrontUvRect(int id, int = 0, int = 0);
    static UvRect GetPreviewCardUvRect(int id);

    // Deal animation counter.
    void ResetDealCount();
    void AddDealtCard() { ++dealtCardCount_; }
    int32_t GetDealtCardCount() const { return dealtCardCount_; }
    bool IsDealFinished() const { return dealtCardCount_ >= dealTotal_; }

private:
    MoveRecord Target(const CardView* card, CardAreaType area, int index) const;

    GameSessionData* data_ = nullptr;
    int32_t dealtCardCount_ = 0;
    int32_t dealTotal_ = 0;
};

}  // namespace sol
