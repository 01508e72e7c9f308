/*
 * Steers a table from set-up through restoring or dealing a game to teardown. A new game passes
 * from StartNewGame, perhaps by way of an interstitial, to StartGame, which picks the card ids,
 * and on to DealIds, which has the model lay them out; OnCardDealt then counts the flying cards
 * until play opens. A restored game skips that path and goes through StartGameWithMemory. The play
 * state STARTING spans a deal and makes further starts return early. The model's reports come back
 * through OnMoveApplied and OnUndoApplied, which place the cards again.
 */
#include "table/game_area_controller.h"

#include "core/deal/hand_record.h"
#include "core/services/core_services.h"
#include "core/player/saved_game_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/user_behaviour_counters.h"
#include "core/prefs/game_prefs_store.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "foundation/log/kp_log.h"
#include "table/table_props.h"
#include "table/game_end_table_link.h"
#include "resources/game_theme_manager.h"
#include "resources/theme_usage_stats.h"
#include "table/auto_complete_controller.h"
#include "table/banner_ads.h"
#include "table/bg_animator_controller.h"
#include "table/bottom_menu_view.h"
#include "table/game_front_ui.h"
#include "table/modes/game_mode_prefs.h"
#include "table/modes/stage_data_manager.h"
#include "table/table_layout.h"
#include "table/table_services.h"
#include "table/top_info_controller.h"
#include "ui/game_end_services.h"
#include "ui/table_prompt_queue.h"
#include "ui/ui_hooks.h"
#include "ui/ui_view_manager.h"

namespace sol {

GameAreaController::GameAreaController() = default;

GameAreaController::~GameAreaController() { setUp_.ReleaseTableService(false); }

// --- set-up -------------------------------------------------------------------------------

engine::Routine GameAreaController::Refresh(engine::Node* area) {
    parts_.uiArea = area;
    // Steps count from 1 to StepCount inclusive, with one frame given up after each so the work is
    // spread out. SetUp runs the same steps in a single call, for callers that need the table at
    // once.
    for (int step = 1; step <= TableSetUp::StepCount; ++step) {
        setUp_.InitStep(step);
        co_await engine::NextFrame{};
    }
}

void GameAreaController::SetUp(engine::Node* area) {
    parts_.uiArea = area;
    for (int step = 1; step <= TableSetUp::StepCount; ++step) setUp_.InitStep(step);
}

void GameAreaController::Init(engine::Node*) { setUp_.Init(); }

// More than a redraw: it ends in _initTable, which restores the saved game or deals a new one.
void GameAreaController::RefreshTable() {
    ResetCardAndBgAppearance(false);
    if (parts_.bottomMenuController) parts_.bottomMenuController->RefreshButtons();
    if (parts_.frontUiController) parts_.frontUiController->RefreshDisplay();
    _initTable();
}

void GameAreaController::ResetCardAndBgAppearance(bool useBgAnim) {
    // Cleared before the work, otherwise Update would find the flag still set and dress the table
    // again on the next frame.
    if (GameThemeManager* m = GameThemeManager::Instance()) m->shouldResetBg = false;
    placer_.ResetCardAppearance();
    ResetBgAppearance(useBgAnim);
}

void GameAreaController::ResetBgAppearance(bool useBgAnim) {
    // The bottom bar wears the board's bar and discs.
    if (parts_.bottomMenuController) parts_.bottomMenuController->ApplyTheme();
    if (!parts_.Bg || !GameThemeManager::Instance()) return;
    auto* bg = parts_.Bg->GetComponent<BgAnimatorController>();
    // The animator is added on the first pass and found again on later ones, so repeated theme
    // changes don't stack components.
    if (!bg) bg = parts_.Bg->AddComponent<BgAnimatorController>();
    bg->InitData(node());
    bg->ResetBgAppearance(useBgAnim);
}

void GameAreaController::Update() {
    // A theme screen or a gift changed the looks while the table waited behind.
    if (GameThemeManager* themes = GameThemeManager::Instance();
        themes && themes->shouldResetBg && parts_.model)
        ResetCardAndBgAppearance(true);
    placer_.RefreshIfPicturesArrived();
    input_.OnKeys();
}

// True while a stage other than the newest is being replayed. Such a game is not restored on
// entry, and the previous round is not settled as given up.
bool GameAreaController::_isPlayHistoryStage() {
    return CoreServices::Table().GetGameMode() == GameModeType::stage &&
           !StageDataManager::Instance().IsPlayingNewest();
}

void GameAreaController::_initTable() {
    // The replay test comes first, so RestoreSavedTable isn't even called for a replayed stage;
    // StartGame loads that stage's saved deal itself.
    if (!_isPlayHistoryStage() && saver_.RestoreSavedTable()) {
        StartGameWithMemory();
        return;
    }
    // True marks the start as part of entering the table, which skips the interstitial.
    StartNewGame(NewGameMode::Deal, true);
}

// --- new games ----------------------------------------------------------------------------

void GameAreaController::StartNewGame(NewGameMode mode, bool isEnterGameStart) {
    if (!parts_.model) return;
    if (_isAdShowing) {
        KPLog::Log("StartNewGame ignored: a game start already waits for the interstitial");
        return;
    }
    // A deal under way is not given up for a start that would be ignored anyway.
    if (Data().PlayState() == GamePlayState::STARTING) {
        KPLog::Log("StartNewGame ignored: a deal is under way");
        return;
    }
    // Settles an unfinished round before anything of the new game is set up, and before the wait
    // for an ad.
    _checkLastRoundStatus();
    if (GameThemeManager* themes = GameThemeManager::Instance();
        themes && GameModeState::Instance().PlayMode == PlayMode::Traditional) {
        // The theme callback may run after this call has returned, so it goes through a Ref and
        // does nothing once get() gives null.
        engine::Ref<GameAreaController> self(this);
        themes->SetRandomThemeIfNeeded([self](bool) {
            if (GameAreaController* c = self.get()) c->ResetCardAndBgAppearance(true);
        });
    }
    SolitaireGameTableInfo& info = SolitaireGameTableInfo::Instance();
    info.InitInterstitialAs();
    UIHooks::Get().Log("AdInterstitialChance");
    // Counted before the decision below, so a start that shows no ad still adds a chance; the
    // request count rises only when one is asked for.
    info.AddInterstitialChanceCount();
    IInterstitialAds& ads = TableServices::Ads();
    // On entry the first operand decides and the ad service isn't asked whether one is due.
    if (isEnterGameStart || !ads.IsInterstitialDue("GAME_START")) {
        StartGame(mode);
        return;
    }
    UIHooks::Get().Log("AdInterstitialRequest");
    info.AddInterstitialRequestCount();
    // Arms OnAdFinish for one run. The shown handler, the failed handler and the timeout all lead
    // there, and whichever comes first starts the game.
    _isMainOpen = false;
    // Kept for OnAdFinish, which has no other way to know which kind of deal was asked for.
    _currentGameMode = mode;
    _isAdShowing = true;
    adTimeout_ = engine::Timers::After(ownerId(), AdWaitTimeoutSeconds, [this] {
        // The timer has already fired; zeroing the id keeps OnAdFinish from cancelling it.
        adTimeout_ = 0;
        KPLog::Log("interstitial did not answer in time; the game starts without it");
        OnAdFinish();
    });
    InterstitialHandlers handlers;
    handlers.shown = [this] {
        UserBehaviourCounters::SetInMainPage(0);
        UIHooks::Get().Log("PageShow", {{"page", "interstitial_ads"}});
        UIHooks::Get().Log("AdInterstitialViewed");
        SolitaireGameTableInfo::Instance().AddInterstitialViewedCount();
        OnAdFinish();
    };
    handlers.failed = [this] { OnAdFinish(); };
    handlers.clicked = [] {
        SolitaireGameTableInfo::Instance().AddInterstitialClickTimes();
        UIHooks::Get().Log("AdInterstitialClicked");
    };
    ads.ShowInterstitial("GAME_START", handlers);
}

void GameAreaController::OnAdFinish() {
    // A second answer stops here. If the timeout has started the game and the ad then reports a
    // failure, no second deal follows.
    if (_isMainOpen) return;
    _isMainOpen = true;
    _isAdShowing = false;
    if (adTimeout_) engine::Timers::Cancel(adTimeout_);
    adTimeout_ = 0;
    TableServices::Ads().RemoveHandlers();
    StartGame(_currentGameMode);
}

void GameAreaController::_checkLastRoundStatus() {
    if (_isPlayHistoryStage()) return;
    const GameEndState last = GamePrefsStore::GetLastGameState();
    // NOT_START counts as unfinished because _beforeStartNewGame writes it for a fresh deal:
    // leaving a game that was dealt but not yet marked START is giving up too.
    if (last == GameEndState::NOT_START || last == GameEndState::START)
        OnGameEndSettlement(GameEndReason::GiveUp);
}

void GameAreaController::StartGame(NewGameMode mode) {
    // Checked again although StartNewGame has done so, because an ad wait may lie between the two
    // and StartGameWithDeal can begin a deal meanwhile.
    if (!parts_.model || Data().PlayState() == GamePlayState::STARTING) return;
    // The cards first: the deal creator reads how the last game ended, which the start below
    // turns into "not started".
    std::vector<int32_t> ids;
    if (_isPlayHistoryStage()) {
        // A passed stage deals its saved cards again; without them the player gets a new deal.
        std::optional<CardTableModel> row = SavedGameManager::Instance().LoadSavedTable();
        // The tests run in this order for a reason: the row must exist before its TableInfo is
        // read, and DealCardIds means something only after RestoreDealInfo has succeeded.
        if (row && !row->TableInfo.empty() && Data().RestoreDealInfo(row->TableInfo) &&
            IsPermutationOfDeck(Data().DealCardIds())) {
            ids = Data().DealCardIds();
        } else {
            const StageProgressId p = StageDataManager::Instance().GetCurrentPosition();
            KPLog::Log("replayed stage " + std::to_string(p.chapterId) + "-" + std::to_string(p.sectionId) +
                       "-" + std::to_string(p.roundIndex) + " has no saved table; a new deal");
            // Replay would ask for the very deal that couldn't be loaded, so it becomes Random;
            // other modes pass through.
            ids = parts_.model->CreateNewCards(mode == NewGameMode::Replay ? NewGameMode::Random : mode);
        }
    } else if (mode == NewGameMode::Replay) {
        UIHooks::Get().Log("GameReplay");
        ids = Data().DealCardIds();
        // With no complete deck on record there is nothing to repeat, so the replay turns into a
        // random deal.
        if (!IsPermutationOfDeck(ids)) ids = parts_.model->CreateNewCards(NewGameMode::Random);
    } else {
        ids = parts_.model->CreateNewCards(mode);
    }
    DealIds(ids);
}

// Deals a given order of cards with no interstitial. A missing model, a deal under way or an
// incomplete deck returns false before _checkLastRoundStatus, so a refused request doesn't give up
// the current game.
bool GameAreaController::StartGameWithDeal(const std::vector<int32_t>& dealIds) {
    if (!parts_.model || Data().PlayState() == GamePlayState::STARTING || !IsDeck(dealIds)) return false;
    _checkLastRoundStatus();
    return DealIds(dealIds);
}

bool GameAreaController::IsDeck(const std::vector<int32_t>& ids) {
    if (IsPermutationOfDeck(ids)) return true;
    KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "no deck to deal ({0} ids); no game dealt",
                    static_cast<int>(ids.size()));
    return false;
}

bool GameAreaController::DealIds(const std::vector<int32_t>& ids) {
    // A deck that cannot be dealt leaves the table as it was.
    if (!IsDeck(ids)) return false;
    // Read before _beforeStartNewGame, which overwrites it with STARTING. If the model refuses the
    // ids during a STARTED game, STARTED is put back.
    const GamePlayState before = Data().PlayState();
    _beforeStartNewGame();
    SolitaireGameTableInfo::Instance().InitOnStartNewGame();
    if (!parts_.model->NewGameFromIds(ids)) {
        // Later starts must not be refused as if this deal were still under way.
        Data().SetPlayState(before);
        return false;
    }
    _startNewGame(&ids);
    return true;
}

void GameAreaController::_startNewGame(const std::vector<int32_t>*) {
    // The model has laid the deck out; the cards are still on the stock until they fly.
    Data().SetPlayState(GamePlayState::STARTING);
    // Saved as soon as the model holds the new layout, without waiting for the cards to finish
    // flying.
    SavedGameManager::Instance().SaveCurrentGame();
    StartTimingSaveGame();
    placer_.InitCardDisplay();
    // A win that moved into another section dresses the next deal in its board.
    const auto result = static_cast<UnlockKind>(SolitaireGameTableInfo::Instance().LevelModeProcessResult);
    // UnlockChapter changes the board only in stage mode; the other three results do so in any
    // mode.
    if ((result == UnlockKind::UnlockChapter && CoreServices::Table().GetGameMode() == GameModeType::stage) ||
        result == UnlockKind::UnlockSection || result == UnlockKind::UnlockOldChapter ||
        result == UnlockKind::UnlockOldSection)
        ResetCardAndBgAppearance(true);
    // Used up here, so the deal after this one doesn't dress the table again for the same win.
    SolitaireGameTableInfo::Instance().SetLevelModeProcessResult(static_cast<int>(UnlockKind::none));
    // OnCardDealt counts cards from this zero, so the reset has to come before the animation
    // starts.
    Rules().ResetDealCount();
    placer_.StartNewGameAnimation();
    if (parts_.topInfoController) parts_.topInfoController->UpdateAllInfo();
    UpdateResetHintBtnStatus();
    ITableProps::Get().OnNewGameStart();
    if (GameThemeManager* themes = GameThemeManager::Instance()) {
        auto board = themes->GetCurrentBackground();
        // An id of 0 is recorded when no board or no front is set.
        ThemeUsageStats::RecordGame(board ? board->id : 0, themes->pokerFront ? themes->pokerFront->id : 0,
                                    themes->backThemeResId);
    }
}

void GameAreaController::_beforeStartNewGame() {
    // Must be read before NOT_START replaces it below. After a failed or ended game the main page
    // is logged as shown again; after a game given up midway it isn't.
    const GameEndState last = GamePrefsStore::GetLastGameState();
    if (last == GameEndState::FAIL || last == GameEndState::END) {
        UserBehaviourCounters::SetInMainPage(1);
        UIHooks::Get().Log("PageShow", {{"page", "game_mainpage"}});
    }
    GamePrefsStore::SetLastGameState(GameEndState::NOT_START);
    Data().SetPlayState(GamePlayState::STARTING);
    RemoveAllMoveHint();
    if (parts_.topInfoController) {
        parts_.topInfoController->ResetFixedTime();
        parts_.topInfoController->StopTimer();
    }
    // No idle hint while cards are flying; OnAllCardSendFinish turns it on again.
    GetHintController().NeedOverTimeHint = false;
    if (parts_.autoCompleteController) parts_.autoCompleteController->InitBeforeStartNewGame();
    parts_.operateStarted = false;
    parts_.winPending = false;
    BannerAds::Get().StartViewTime();
}

void GameAreaController::OnCardDealt(TableCardView*) {
    // Reports that arrive outside a deal are dropped, so they can't disturb the count.
    if (Data().PlayState() != GamePlayState::STARTING) return;
    Rules().AddDealtCard();
    if (Rules().IsDealFinished()) {
        // Reached on the last card. The first card alone raises the passage event, so its effect
        // is started once per deal and not once per card.
        OnAllCardSendFinish();
    } else if (Rules().GetDealtCardCount() == 1) {
        TableServices::Effects().OnEvent(TableEvent::SendCardPassage);
    }
}

void GameAreaController::OnAllCardSendFinish() {
    UIHooks::Get().Log("GameStartedFinished");
    // Leaving STARTING is what lets the next StartNewGame or StartGameWithDeal through.
    Data().SetPlayState(GamePlayState::STARTED);
    PlaceAllCards(false);
    GetHintController().NeedOverTimeHint = true;
    GetHintController().ResetOverTime();
    SolitaireGameTableInfo::Instance().OnSendCardFinish();
    if (parts_.bottomMenuController) parts_.bottomMenuController->OpenMenu();
    _onGameTableReady();
}

void GameAreaController::_onGameTableReady() {
    // The first ready table, dealt or restored, sets the flag; later games return here, so the
    // event and the prompt don't come back with every deal.
    if (_isCheckLoginPages) return;
    _isCheckLoginPages = true;
    UIHooks::Get().Log("GameTableReady");
    TablePromptQueue::Instance().ShowNextPrompt();
}

void GameAreaController::RemoveAutoComplete() {
    if (parts_.autoCompleteController) parts_.autoCompleteController->OnBackButtonClicked();
}

void GameAreaController::OnAutoCompleteBegin() {
    // The state changes before the save below, so the game is saved with auto-complete already
    // under way.
    Data().SetPlayState(GamePlayState::AUTO_COMPLETE);
    if (parts_.bottomMenuController) parts_.bottomMenuController->CloseMenu();
    SavedGameManager::Instance().SaveCurrentGame();
}

// --- the model's reports ------------------------------------------------------------------

void GameAreaController::OnMoveApplied(const MoveRecord&) {
    // The cards are placed from the model's new state first; the move count, hint button and top
    // figures follow.
    PlaceAllCards(true);
    SolitaireGameTableInfo::Instance().AddEffectiveMoveCount();
    UpdateResetHintBtnStatus();
    UpdateGameTopInfoDisplay();
}

void GameAreaController::OnUndoApplied(const MoveRecord& record) {
    // A magic move back re-lays the whole tableau at once: its rows shifted under other cards.
    PlaceAllCards(record.type != OperationType::MAGIC_OPERATE_CARD);
    UpdateResetHintBtnStatus();
}

void GameAreaController::UpdateGameTopInfoDisplay() {
    if (!parts_.topInfoController) return;
    parts_.topInfoController->UpdateMovesValue();
    parts_.topInfoController->UpdateSocreValue();
}

// --- restore, periodic save, session hooks ------------------------------------------------

void GameAreaController::StartGameWithMemory() {
    // The cards come back before the top bar, the hint button and the auto-complete check. As
    // DealIds isn't involved, the stored last game state isn't reset to NOT_START and no cards
    // fly.
    RecoveryCards();
    if (parts_.topInfoController) parts_.topInfoController->RecoveryByMemory();
    UpdateResetHintBtnStatus();
    GetHintController().NeedOverTimeHint = true;
    GetHintController().ResetOverTime();
    StartTimingSaveGame();
    if (parts_.bottomMenuController) parts_.bottomMenuController->OpenMenu();
    parts_.operateStarted = false;
    parts_.winPending = false;
    if (parts_.autoCompleteController) parts_.autoCompleteController->RecoveryGameCheckAutoComplete();
    UserBehaviourCounters::SetInMainPage(1);
    UIHooks::Get().Log("PageShow", {{"page", "game_mainpage"}});
    BannerAds::Get().StartViewTime();
    _onGameTableReady();
}

void GameAreaController::OnGameBack() {
    // Saved first, while the operation count and the rest of the live state are still untouched by
    // the clean-up below.
    SavedGameManager::Instance().SaveCurrentGame();
    StopTimingSaveGame();
    if (parts_.topInfoController) parts_.topInfoController->StopTimer();
    Data().ResetOperationCount();
    parts_.operateStarted = false;
    GetHintController().StopRecord();
    RemoveAllMoveHint();
    RemoveAllCardResultParticles();
    if (parts_.bottomMenuController) parts_.bottomMenuController->ResetMenu();
    // An offer does not wait on a table nobody looks at.
    RemoveAutoComplete();
}

void GameAreaController::RemoveAllCardResultParticles() {
    // Slots without a view are skipped, so this also works on a table whose cards aren't all
    // built.
    for (TableCardView* v : parts_.cards)
        if (v) TableServices::Effects().RemoveMoveResultAnimation(*v);
}

void GameAreaController::OnDragCardBegin(TableCardView*) {
    TableServices::Effects().OnEvent(TableEvent::DragCardBegin);
}

void GameAreaController::SessionStart(int) {
    KPLog::Log("---------GameAreaController sessionstart");
    // The timer event is logged only if a game is marked START; the session event is logged in
    // either case.
    if (GamePrefsStore::GetLastGameState() == GameEndState::START) UIHooks::Get().Log("GameStartTimer");
    UIHooks::Get().Log("SessionStart", {{"is_cold", "False"}});
}

void GameAreaController::SessionEnd(int64_t) { KPLog::Log("---------GameAreaController sessionEnd"); }

// --- teardown -------------------------------------------------------------------------------

void GameAreaController::OnDestroy() {
    // Covers the interstitial timeout too, whose callback captures this.
    engine::Timers::CancelAll(ownerId());
    // One table lives at a time; the views must not call a destroyed one.
    UIViewManager::Instance().SetGameArea(nullptr);
    UIHooks::Get().recordBreakEnd = nullptr;
    // The link is removed only if this table owns it, so one set by another table stays in place.
    if (auto* link = dynamic_cast<GameEndTableLink*>(GameEndServices::Table()); link && link->Owner() == this)
        GameEndServices::SetTable(nullptr);
    BottomMenuController::Instance().Detach(this);
    KPFSessionMgr& sessions = KPFSessionMgr::Instance();
    // An empty token means the listener was not registered, and there is nothing to remove.
    if (parts_.sessionStartToken) sessions.RemoveSessionStartListener(parts_.sessionStartToken);
    if (parts_.sessionEndToken) sessions.RemoveSessionEndListener(parts_.sessionEndToken);
    setUp_.ReleaseTableService(true);
    if (parts_.model) {
        parts_.model->SetListener(nullptr);
        // The live data must not keep pointers to card views that go with this table.
        if (Data().AllCardViews()[0] == parts_.cards[0]) {
            Data().Reset();
            Data().SetAllCardViews({});
        }
    }
}

}  // namespace sol
