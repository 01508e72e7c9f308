#pragma once
// The game table: builds itself, restores the unfinished game or deals a new one, turns card
// taps and drops into moves of the core's table model (the one place the piles change) and
// animates what the model did, saves the running game, and ends it. Each of these is a section
// under table/area/ working on the parts the controller owns; the controller deals new games and
// is the entry point of every operation.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/table_model/game_table_model.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "table/area/card_placer.h"
#include "table/area/game_end_flow.h"
#include "table/area/hint_ghosts.h"
#include "table/area/table_area_parts.h"
#include "table/area/table_input.h"
#include "table/area/table_save_keeper.h"
#include "table/area/table_set_up.h"
#include "table/card_hint_view.h"
#include "table/table_card_view.h"

namespace sol {

class TopInfoController;
class UndoController;

class GameAreaController : public engine::Component, public ITableModelListener, public ICardHintOwner {
public:
    static constexpr double SaveIntervalSeconds = 10.0;
    // How long a game start waits for the interstitial before it deals anyway.
    static constexpr double AdWaitTimeoutSeconds = 8.0;

    GameAreaController();
    ~GameAreaController() override;

    // Set-up: Refresh runs the steps one frame apart; SetUp runs them at once.
    engine::Routine Refresh(engine::Node* area);
    void SetUp(engine::Node* area);
    void Init(engine::Node* area);
    void RefreshTable();

    // New games.
    void StartNewGame(NewGameMode mode, bool isEnterGameStart);
    void StartGame(NewGameMode mode);
    // Deals these 52 card ids (a chosen hand) as a new game; false when they are not a deck.
    bool StartGameWithDeal(const std::vector<int32_t>& dealIds);
    void OnAdFinish();
    bool IsWaitingForAd() const { return _isAdShowing; }

    // Cards and moves.
    GameTableModel& Model() { return *parts_.model; }
    MoveRulesEngine& Rules() { return parts_.model->Rules(); }
    // The process-wide live data, which the model drives.
    GameSessionData& Data() { return GameSessionData::Instance(); }
    const GameSessionData& Data() const { return GameSessionData::Instance(); }
    HintController& GetHintController() { return parts_.model->Hints(); }
    TopInfoController* GetTopInfoController() const { return parts_.topInfoController; }
    UndoController* GetUndoController() const { return parts_.undoController; }
    AutoCompleteController* GetAutoCompleteController() const { return parts_.autoCompleteController; }
    GameFrontUI* FrontUiController() const { return parts_.frontUiController; }
    BottomMenuController* GetBottomMenuController() const { return parts_.bottomMenuController; }
    engine::Node* GetUIArea() const { return parts_.uiArea; }
    // The panel the cards lie on; card positions are local to it.
    engine::Node* GetCardRoot() const { return parts_.cardRoot; }
    engine::Node* GetBg() const { return parts_.Bg; }
    const std::vector<engine::Node*>& GetResultAreaList() const { return parts_.resultAreaList; }
    const std::array<TableCardView*, 52>& Cards() const { return parts_.cards; }
    TableCardView* Card(int id) const { return parts_.cards[static_cast<size_t>(id)]; }
    bool AcceptsCardInput() const { return input_.AcceptsCardInput(); }

    void OnCardClick(TableCardView* card) { input_.OnCardClick(card); }
    void OnReleaseCard(TableCardView* card) { input_.OnReleaseCard(card); }
    void RevealHintCard() { input_.RevealHintCard(); }
    void ResetALlHintCard() { input_.ResetAllHintCard(); }
    void _resetAllHintCardsBtnOnClick() { input_.OnResetHintButton(); }
    void OneCardMoveEnd() { CheckManualCardMoveEnd(); }
    void CheckManualCardMoveEnd() { input_.CheckManualCardMoveEnd(); }
    bool CheckIsFinished() const { return parts_.model->CheckIsFinished(); }
    void OnPlayerOperate() { input_.OnPlayerOperate(); }
    void OnEveryBeforeMoveCard() { input_.OnEveryBeforeMoveCard(); }
    void OnDragCardBegin(TableCardView*);
    void AddMoveCount() { Data().AddMove(); }
    void UpdateGameTopInfoDisplay();
    void OperateScore2(ScoreOperation2 operation, const CardModel* card) { Data().AddScore(operation, card); }
    void ResetOvertimeHint() { GetHintController().ResetOverTime(); }
    void RemoveAutoComplete();
    void OnAutoCompleteBegin();
    void RemoveAllMoveHint() { ghosts_.RemoveAll(); }
    void UpdateResetHintBtnStatus() { input_.UpdateResetHintBtnStatus(); }
    // Sends every card to where the live data says it lies: flown and flipped when animated,
    // at once otherwise.
    void PlaceAllCards(bool animate) { placer_.PlaceAllCards(animate); }
    // Cards, hint cards and board take the theme manager's looks; the board crosses over when asked.
    void ResetCardAndBgAppearance(bool useBgAnim);
    void ResetBgAppearance(bool useBgAnim);
    void OnCardDealt(TableCardView* card);
    void OnAllCardSendFinish();

    // Restore, periodic save and session hooks.
    void StartGameWithMemory();
    void RecoveryCards() { PlaceAllCards(false); }
    void StartTimingSaveGame() { saver_.StartTimingSaveGame(SaveIntervalSeconds); }
    void StopTimingSaveGame() { saver_.StopTimingSaveGame(); }
    void TimingSaveGame() { saver_.TimingSaveGame(); }
    bool IsSaveTimerRunning() const { return saver_.IsSaveTimerRunning(); }
    // The app leaves the foreground or quits: the game in play is saved; false when none is.
    bool SaveIfPlaying() { return saver_.SaveIfPlaying(); }
    void OnGameBack();
    // Removes the foundation-arrival effect from every card.
    void RemoveAllCardResultParticles();
    void SessionStart(int count);
    void SessionEnd(int64_t duration);

    // End of game.
    void OnAllCardCollected() { endFlow_.OnAllCardCollected(); }
    void OnGameEndSettlement(GameEndReason reason) { endFlow_.OnGameEndSettlement(reason); }
    void PlayFlyAnimation() { endFlow_.PlayFlyAnimation(); }
    // The record-break view calls it when its animation ends.
    void OnRecordBreakEnd() { endFlow_.OnRecordBreakEnd(); }
    void OnFlyCardAnimationEnd() { endFlow_.OnFlyCardAnimationEnd(); }
    void ShowWinningView() { endFlow_.ShowWinningView(); }
    void OnGameNoMoreMove() { endFlow_.OnGameNoMoreMove(); }
    void OnGameNoMoreMoveBack() { endFlow_.OnGameNoMoreMoveBack(); }
    void OnGameNoMoveMoveNewGame() { endFlow_.OnGameNoMoveMoveNewGame(); }

    // Ghost cards of hints.
    bool IsShowingHint() const { return ghosts_.IsShowingHint(); }
    void ShowMoveHint(const MoveRecord& record) { ghosts_.ShowMoveHint(record); }
    void ShowRunToColumnHint(const MoveRecord& record) { ghosts_.ShowRunToColumnHint(record); }
    void ShowRecycleHint() { ghosts_.ShowRecycleHint(); }
    void RemoveOneMoveHintCardView(CardHintView* view) override { ghosts_.RemoveOne(view); }

    // The model's reports.
    void OnMoveApplied(const MoveRecord& record) override;
    void OnUndoApplied(const MoveRecord& record) override;

    void Update() override;
    void OnDestroy() override;

    // Challenge mode on a stage behind the newest one.
    static bool _isPlayHistoryStage();

private:
    void _initTable();
    void _checkLastRoundStatus();
    // Starts the game of this deck; false, nothing changed, when it is not a deck.
    bool DealIds(const std::vector<int32_t>& ids);
    static bool IsDeck(const std::vector<int32_t>& ids);
    void _startNewGame(const std::vector<int32_t>* dealIds);
    void _beforeStartNewGame();
    void _onGameTableReady();

    TableAreaParts parts_;
    TableSetUp setUp_{*this, parts_};
    TableInput input_{*this, parts_};
    CardPlacer placer_{*this, parts_};
    TableSaveKeeper saver_{*this, parts_};
    GameEndFlow endFlow_{*this, parts_};
    HintGhosts ghosts_{*this, parts_};

    bool _isMainOpen = true;
    NewGameMode _currentGameMode = NewGameMode::Deal;
    bool _isAdShowing = false;
    bool _isCheckLoginPages = false;
    engine::TimerId adTimeout_ = 0;
};

}  // namespace sol
