#pragma once
// The game table: builds itself, restores the unfinished game or deals a new one, turns card
// taps and drops into moves of the core's table model (the one place the piles change) and
// animates what the model did, saves the running game, and ends it.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/table_model/game_table_model.h"
#include "engine/routines/routine.h"
#include "engine/routines/timers.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "table/card_hint_view.h"
#include "table/table_card_view.h"

namespace sol {

class AutoCompleteController;
class BottomMenuController;
class GameFrontUI;
class TopInfoController;
class UndoController;

class GameAreaController : public engine::Component, public ITableModelListener, public ICardHintOwner {
  public:
    static constexpr double SaveIntervalSeconds = 10.0;
    // How long a game start waits for the interstitial before it deals anyway.
    static constexpr double AdWaitTimeoutSeconds = 8.0;
    // How long a won table stays before the next deal when no win screen can open.
    static constexpr double WinScreenlessDealDelaySeconds = 1.5;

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
    GameTableModel& Model() { return *model_; }
    MoveRulesEngine& Rules() { return model_->Rules(); }
    // The process-wide live data, which the model drives.
    GameSessionData& Data() { return GameSessionData::Instance(); }
    const GameSessionData& Data() const { return GameSessionData::Instance(); }
    HintController& GetHintController() { return model_->Hints(); }
    TopInfoController* GetTopInfoController() const { return topInfoController; }
    UndoController* GetUndoController() const { return undoController; }
    AutoCompleteController* GetAutoCompleteController() const { return autoCompleteController; }
    GameFrontUI* FrontUiController() const { return _frontUiController; }
    BottomMenuController* GetBottomMenuController() const { return _bottomMenuController; }
    engine::Node* GetUIArea() const { return uiArea; }
    const std::vector<engine::Node*>& GetResultAreaList() const { return _resultAreaList; }
    TableCardView* Card(int id) const { return cards[static_cast<size_t>(id)]; }
    bool AcceptsCardInput() const;

    void OnCardClick(TableCardView* card);
    void OnReleaseCard(TableCardView* card);
    void RevealHintCard();
    void ResetALlHintCard();
    void _resetAllHintCardsBtnOnClick();
    void OneCardMoveEnd();
    void CheckManualCardMoveEnd();
    bool CheckIsFinished() const { return model_->CheckIsFinished(); }
    void OnPlayerOperate();
    void OnEveryBeforeMoveCard();
    void OnDragCardBegin(TableCardView*) {}
    void AddMoveCount() { Data().AddMove(); }
    void UpdateGameTopInfoDisplay();
    void OperateScore2(ScoreOperation2 operation, const CardModel* card) { Data().AddScore(operation, card); }
    void ResetOvertimeHint();
    void RemoveAutoComplete();
    void OnAutoCompleteBegin();
    void RemoveAllMoveHint();
    void UpdateResetHintBtnStatus();
    // Sends every card to where the live data says it lies: flown and flipped when animated,
    // at once otherwise.
    void PlaceAllCards(bool animate);
    void ResetCardAndBgAppearance(bool useBgAnim);
    void OnCardDealt(TableCardView* card);
    void OnAllCardSendFinish();

    // Restore, periodic save and session hooks.
    void StartGameWithMemory();
    void RecoveryCards();
    void StartTimingSaveGame();
    void StopTimingSaveGame();
    void TimingSaveGame();
    bool IsSaveTimerRunning() const { return saveTimer_ != 0 && engine::Timers::IsActive(saveTimer_); }
    // The app leaves the foreground or quits: the game in play is saved; false when none is.
    bool SaveIfPlaying();
    void OnGameBack();
    void SessionStart(int count);
    void SessionEnd(int64_t duration);

    // End of game.
    void OnAllCardCollected();
    void OnGameEndSettlement(GameEndReason reason);
    void PlayFlyAnimation();
    // The record-break view calls it when its animation ends.
    void OnRecordBreakEnd();
    void OnFlyCardAnimationEnd();
    void ShowWinningView();
    void OnGameNoMoreMove();
    void OnGameNoMoreMoveBack();
    void OnGameNoMoveMoveNewGame();

    // Ghost cards of hints.
    bool IsShowingHint() const { return !hintViews_.empty(); }
    void ShowMoveHint(const MoveRecord& record);
    void ShowRunToColumnHint(const MoveRecord& record);
    void ShowRecycleHint();
    void RemoveOneMoveHintCardView(CardHintView* view) override;

    // The model's reports.
    void OnMoveApplied(const MoveRecord& record) override;
    void OnUndoApplied(const MoveRecord& record) override;

    void Update() override;
    void OnDestroy() override;

    engine::Node* uiArea = nullptr;
    engine::Button* resetHintBtn = nullptr;
    engine::Node* Bg = nullptr;
    engine::Node* cardRoot = nullptr;
    engine::Node* hintArea = nullptr;
    std::array<TableCardView*, 52> cards{};
    TopInfoController* topInfoController = nullptr;
    UndoController* undoController = nullptr;
    AutoCompleteController* autoCompleteController = nullptr;
    GameFrontUI* _frontUiController = nullptr;
    BottomMenuController* _bottomMenuController = nullptr;
    bool _isMainOpen = true;
    NewGameMode _currentGameMode = NewGameMode::Deal;
    std::vector<engine::Node*> _resultAreaList;
    bool _isAdShowing = false;
    bool _isCheckLoginPages = false;

  private:
    void InitStep(int step);
    void _initBottomMenuView();
    void _createFrontUIPanel();
    void CreateAllCardBottoms();
    void CreateAllCards();
    void _initTable();
    bool RestoreSavedTable();
    void _checkLastRoundStatus();
    // Starts the game of this deck; false, nothing changed, when it is not a deck.
    bool DealIds(const std::vector<int32_t>& ids);
    static bool IsDeck(const std::vector<int32_t>& ids);
    void _startNewGame(const std::vector<int32_t>* dealIds);
    void _beforeStartNewGame();
    void _initCardDisplay();
    void StartNewGameAnimation();
    void _onGameTableReady();
    void _showCannotMoveShakeAnim(TableCardView* card);
    bool _checkScoreRecordBreak();
    // A step for a view's answer (its failure, its close) that runs only while this table exists.
    std::function<void()> WhileAlive(std::function<void(GameAreaController&)> step);
    void AfterModelMove();
    CardViewTable ViewTable() const;
    void BindModel();

    std::unique_ptr<GameTableModel> model_;
    std::vector<CardHintView*> hintViews_;
    engine::TimerId saveTimer_ = 0;
    int sessionStartToken_ = 0;
    int sessionEndToken_ = 0;
    engine::TimerId adTimeout_ = 0;
    bool operateStarted_ = false;
    bool setUpDone_ = false;
    // The win was noticed by the model and waits for its last card to land.
    bool winPending_ = false;
};

}  // namespace sol
