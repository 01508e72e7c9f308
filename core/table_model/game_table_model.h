#pragma once
// The headless table: applies taps, drops, draws, recycles, undo and auto-complete to the live
// game data exactly as the on-screen table does. It is the one place where moves change the
// piles; the on-screen table drives it and animates what its listener reports.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/cards/card_view.h"
#include "core/game/game_session_data.h"
#include "core/game/move_record.h"
#include "core/hint/hint_controller.h"
#include "core/rules/move_rules_engine.h"

namespace sol {

class ITableModelListener {
public:
    virtual ~ITableModelListener() = default;
    virtual void OnMoveApplied(const MoveRecord&) {}
    virtual void OnUndoApplied(const MoveRecord&) {}
    virtual void OnDealt() {}
};

struct AutoCompleteRun {
    int steps = 0;
    bool finished = false;
    bool stalled = false;
};

class GameTableModel {
public:
    // A self-contained table: its own live data, rules, hints and 52 card views.
    GameTableModel();
    // Drives existing live data with the table's card views (indexed by card id).
    GameTableModel(GameSessionData& data, const CardViewTable& views);
    GameTableModel(const GameTableModel&) = delete;
    GameTableModel& operator=(const GameTableModel&) = delete;

    GameSessionData& Data() { return data_; }
    const GameSessionData& Data() const { return data_; }
    MoveRulesEngine& Rules() { return rules_; }
    const MoveRulesEngine& Rules() const { return rules_; }
    HintController& Hints() { return hints_; }
    CardView* View(int id) const { return views_[static_cast<size_t>(id)]; }
    const CardViewTable& Views() const { return views_; }
    void SetListener(ITableModelListener* listener) { listener_ = listener; }

    // New games. The modes come from the preferences (Reset); ApplyModes overrides them before
    // the first move.
    bool NewGame(NewGameMode way);
    bool NewGameFromIds(const std::vector<int32_t>& dealIds);
    // The deck of the next game by the deal creator (which reads how the last game ended, so ask
    // before that state changes); NewGameFromIds then deals it.
    std::vector<int32_t> CreateNewCards(NewGameMode way);
    void ApplyModes(DrawMode draw, ScoringMode scoring);
    // Restores a saved table; false (nothing usable) when the record is damaged.
    bool Restore(std::string_view tableText);
    // Restores, or deals a new game when the saved table cannot be restored.
    bool RestoreOrDeal(std::string_view tableText, NewGameMode way);

    // Player actions; each returns whether anything moved.
    bool Tap(CardView* card);
    // A tap on the stock pile: draws, or recycles the waste when the stock is empty.
    bool TapStock();
    // A released card onto the target the table found under it; refused when the rules do not
    // allow that move.
    bool Drop(CardView* card, MoveRecord target);
    bool DrawStock();
    bool RecycleStock();
    bool Undo();
    // Carries out a record (target SOLITAIRE or RESULT, with its index) for a card; a move the
    // rules do not allow is refused.
    bool ApplyMove(CardView* card, MoveRecord record);
    // The same by card id and target pile (solvers and replays name their moves this way).
    bool MoveCard(int cardId, CardAreaType target, int index);
    // Whether the rules allow the card to go to the record's target now.
    bool IsLegalMove(const CardView* card, const MoveRecord& record) const;

    // Table operations shared with the auto-complete solver.
    void MoveToResultArea(CardView* card, MoveRecord record);
    void MoveToSolitaireArea(CardView* card, MoveRecord record);
    bool CheckIsFinished() const;
    bool CanAutoComplete() const;
    // Runs the solver as the 0.12 s timer would, up to maxTicks; stops on a stalled step.
    AutoCompleteRun RunAutoComplete(int maxTicks = 200);
    // An auto-complete run on the table's own timer has filled the foundations: the game is
    // settled as won. False when the table is not auto-completing or not finished.
    bool FinishAutoComplete();

    // Whether player input is taken now (not while dealing, auto-completing or after the win).
    bool AcceptsInput() const;
    bool IsWon() const { return won_; }
    bool AutoCompleteOffered() const { return autoCompleteOffered_; }

private:
    void StopHintTimer();
    void OnDealtInternal();
    void CountOperation();
    Pile* PileOf(CardAreaType area, int column);
    // Takes the card (and, from a column, the cards lying on it) off its pile; turns a newly
    // uncovered column card face up and notes it in the record.
    std::vector<CardView*> TakeFromSource(CardView* card, MoveRecord& record);
    void AfterManualMove();
    void OnAllCardCollected();
    static void Place(CardView* v, CardAreaType area, int column, int row, bool faceDown);

    std::unique_ptr<GameSessionData> ownData_;
    std::vector<std::unique_ptr<CardView>> ownViews_;
    GameSessionData& data_;
    CardViewTable views_{};
    MoveRulesEngine rules_;
    HintController hints_;
    ITableModelListener* listener_ = nullptr;
    bool won_ = false;
    bool autoCompleteOffered_ = false;
};

}  // namespace sol
