#include "table/game_area_controller.h"

#include <algorithm>

#include "core/deal/hand_record.h"
#include "core/player/player_level_manager.h"
#include "core/player/saved_game_manager.h"
#include "core/player/solitaire_game_table_info.h"
#include "core/player/user_behaviour_counters.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/time/time.h"
#include "foundation/log/kp_log.h"
#include "foundation/lifecycle/kpf_session_mgr.h"
#include "table/auto_complete_controller.h"
#include "table/bottom_menu_view.h"
#include "table/game_front_ui.h"
#include "table/game_table_service.h"
#include "table/gesture_controller.h"
#include "table/hand_mode_manager.h"
#include "table/hint_area_controller.h"
#include "table/table_templates.h"
#include "table/move_action_config.h"
#include "table/table_layout.h"
#include "table/table_services.h"
#include "table/table_theme.h"
#include "table/top_info_controller.h"
#include "table/undo_controller.h"
#include "ui/app_actions_helper.h"
#include "ui/table_prompt_queue.h"
#include "ui/ui_hooks.h"
#include "ui/ui_view_manager.h"

namespace sol {

using engine::Vec2;

namespace {

std::shared_ptr<GameTableService>& ServiceSlot() {
    static std::shared_ptr<GameTableService> s;
    return s;
}

bool IsLiveState(GamePlayState s) { return s == GamePlayState::STARTED || s == GamePlayState::PLAYING; }

}  // namespace

GameAreaController::GameAreaController() = default;

GameAreaController::~GameAreaController() {
    if (ServiceSlot() && ServiceSlot()->Owner() == this) ServiceSlot()->Detach();
}

CardViewTable GameAreaController::ViewTable() const {
    CardViewTable t{};
    for (size_t i = 0; i < cards.size(); ++i) t[i] = cards[i];
    return t;
}

void GameAreaController::BindModel() {
    model_ = std::make_unique<GameTableModel>(GameSessionData::Instance(), ViewTable());
    model_->SetListener(this);
    Data().SetAllCardViews(ViewTable());
}

// --- set-up -------------------------------------------------------------------------------

engine::Routine GameAreaController::Refresh(engine::Node* area) {
    uiArea = area;
    for (int step = 1; step <= 12; ++step) {
        InitStep(step);
        co_await engine::NextFrame{};
    }
}

void GameAreaController::SetUp(engine::Node* area) {
    uiArea = area;
    for (int step = 1; step <= 12; ++step) InitStep(step);
}

void GameAreaController::InitStep(int step) {
    switch (step) {
        case 1:
            Init(uiArea);
            break;
        case 2: {
            // The day's session counts are the player data module's (it hears the session
            // manager from the cold start on); the table only reports and listens. Its listeners
            // go with it (by their tokens), so a later table does not hear a session twice.
            KPLog::Log("SessionStart 1");
            KPFSessionMgr& sessions = KPFSessionMgr::Instance();
            engine::Ref<GameAreaController> self(this);
            sessionStartToken_ = sessions.AddSessionStartListener([self](int count) {
                if (GameAreaController* t = self.get()) t->SessionStart(count);
            });
            sessionEndToken_ = sessions.AddSessionEndListener([self](int64_t ms) {
                if (GameAreaController* t = self.get()) t->SessionEnd(ms);
            });
            break;
        }
        case 3:
            HandModeManager::Init();
            break;
        case 4:
            UIViewManager::Instance().SetGameArea(this);
            UIHooks::Get().recordBreakEnd = [this] { OnRecordBreakEnd(); };
            if (engine::Node* panel = node()->Find("GesturePanel")) {
                auto* g = panel->GetComponent<GestureController>();
                if (!g) g = panel->AddComponent<GestureController>();
                g->Init(this);
            }
            Data().SetPlayState(GamePlayState::INITIAL);
            break;
        case 5:
            _initBottomMenuView();
            break;
        case 6:
            MoveActionConfig::Instance().LoadAndApply();
            TableLayout::Init(engine::Scene::kDesignWidth, engine::Scene::kDesignHeight,
                              ScreenLayout::portrait);
            break;
        case 7:
            autoCompleteController = node()->GetComponent<AutoCompleteController>();
            if (!autoCompleteController) autoCompleteController = node()->AddComponent<AutoCompleteController>();
            autoCompleteController->Init();
            undoController = node()->GetComponent<UndoController>();
            if (!undoController) undoController = node()->AddComponent<UndoController>();
            undoController->Refresh();
            break;
        case 8:
            if (resetHintBtn) {
                resetHintBtn->AddListener([this] {
                    _resetAllHintCardsBtnOnClick();
                    OnPlayerOperate();
                });
                resetHintBtn->node()->rect().anchoredPosition = TableLayout::StockPosition();
            }
            break;
        case 10:
            if (engine::Node* top = node()->Find("TopInfo")) {
                topInfoController = top->GetComponent<TopInfoController>();
                if (topInfoController) topInfoController->Init();
            }
            break;
        case 11:
            _createFrontUIPanel();
            break;
        case 12:
            CreateAllCardBottoms();
            CreateAllCards();
            break;
        default:
            break;
    }
}

void GameAreaController::Init(engine::Node*) {
    // The card core asks the table for pile positions and the play mode from now on.
    if (ServiceSlot()) ServiceSlot()->Detach();
    auto service = std::make_shared<GameTableService>(this);
    ServiceSlot() = service;
    CoreServices::SetTable(service);
    Bg = node()->Find("Bg");
    cardRoot = node()->Find("CardPanel");
    hintArea = node()->Find("MoveHintArea");
    if (cardRoot) {
        if (engine::Node* btn = cardRoot->Find("ResetBtn"))
            resetHintBtn = btn->GetComponent<engine::Button>();
    }
}

void GameAreaController::_initBottomMenuView() {
    engine::Ref<GameAreaController> self(this);
    // A menu that does not come leaves the table without it; every call to it then does nothing.
    TableTemplates::Instantiate(TableTemplates::BottomMenuResId, node(), "BottomMenuPanel", [self](engine::Node* panel) {
        GameAreaController* t = self.get();
        if (!t || !panel) return;
        t->_bottomMenuController = BottomMenuController::Instance().Init(t);
        t->_bottomMenuController->ApplyTheme();
        t->_bottomMenuController->RefreshButtons();
        // A deal that landed before the menu did opens it now.
        if (IsLiveState(t->Data().PlayState())) t->_bottomMenuController->OpenMenu();
    });
}

void GameAreaController::_createFrontUIPanel() {
    engine::Ref<GameAreaController> self(this);
    TableTemplates::Instantiate(TableTemplates::FrontPanelResId, node(), "FrontUIPanel", [self](engine::Node* panel) {
        GameAreaController* t = self.get();
        if (!t || !panel) return;
        auto* front = panel->GetComponent<GameFrontUI>();
        if (!front) front = panel->AddComponent<GameFrontUI>();
        t->_frontUiController = front;
        front->Init(t);
    });
}

void GameAreaController::CreateAllCardBottoms() {
    if (!cardRoot) return;
    engine::Ref<GameAreaController> self(this);
    TableTemplates::Load(TableTemplates::CardBottomResId, [self](engine::assets::AssetPtr asset) {
        GameAreaController* t = self.get();
        if (!t || !t->cardRoot) return;
        if (!asset) KPLog::LogWarning("foundation base template missing; plain bases stand in");
        for (int i = 0; i < TableLayout::FoundationCount; ++i) {
            engine::Node* base = asset ? TableTemplates::InstantiateAsset(asset, t->cardRoot, TableTemplates::CardBottomResId)
                                       : nullptr;
            if (!base) {
                base = engine::Node::Create("resulBottom", t->cardRoot);
                base->rect().sizeDelta = {TableLayout::CardWidth, TableLayout::CardHeight};
                auto* img = base->AddComponent<engine::Image>();
                img->color = engine::Color::FromRGBA8(0, 0, 0, 60);
                img->raycastTarget = false;
            }
            base->SetName("resulBottom");
            base->rect().anchoredPosition = TableLayout::FoundationPosition(i);
            base->SetSiblingIndex(0);
            t->_resultAreaList.push_back(base);
        }
    });
}

void GameAreaController::CreateAllCards() {
    if (!cardRoot) return;
    engine::Ref<GameAreaController> self(this);
    // The first game begins only once the cards exist; a card template that does not come (or
    // does not fit) is logged and the cards are made by hand, so the table stays playable.
    TableTemplates::Load(TableTemplates::CardViewResId, [self](engine::assets::AssetPtr asset) {
        GameAreaController* t = self.get();
        if (!t || !t->cardRoot) return;
        if (!asset) KPLog::LogWarning("card view template missing; the cards are built by the table");
        const TableTheme& theme = TableTheme::Current();
        for (int id = 0; id < 52; ++id) {
            TableCardView* v = nullptr;
            if (asset) {
                if (engine::Node* n = TableTemplates::InstantiateAsset(asset, t->cardRoot, TableTemplates::CardViewResId)) {
                    v = TableCardView::Bind(n, CardModel::FromId(id));
                    if (!v) {
                        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "card view template lacks its images");
                        engine::Destroy(n);
                        asset = nullptr;
                    }
                }
            }
            if (!v) v = TableCardView::Create(t->cardRoot, CardModel::FromId(id));
            v->SetGameArea(t);
            v->ResetAppearance(theme);
            v->SetPosition(TableLayout::StockPosition());
            t->cards[static_cast<size_t>(id)] = v;
        }
        t->BindModel();
        t->setUpDone_ = true;
        // The hint layer drives the idle hints from now on (the mode switch may have attached it).
        if (t->hintArea) {
            auto* hints = t->hintArea->GetComponent<HintAreaController>();
            if (!hints) hints = t->hintArea->AddComponent<HintAreaController>();
            hints->SetGameArea(t);
        }
        t->RefreshTable();
    });
}

void GameAreaController::RefreshTable() {
    ResetCardAndBgAppearance(false);
    if (_bottomMenuController) _bottomMenuController->RefreshButtons();
    if (_frontUiController) _frontUiController->RefreshDisplay();
    _initTable();
}

void GameAreaController::ResetCardAndBgAppearance(bool) {
    const TableTheme& theme = TableTheme::Current();
    for (TableCardView* v : cards)
        if (v) v->ResetAppearance(theme);
    if (_bottomMenuController) _bottomMenuController->ApplyTheme();
}

void GameAreaController::_initTable() {
    if (RestoreSavedTable()) {
        StartGameWithMemory();
        return;
    }
    StartNewGame(NewGameMode::Deal, true);
}

bool GameAreaController::RestoreSavedTable() {
    const GameEndState last = GamePrefsStore::GetLastGameState();
    if (last == GameEndState::NOT_START || last == GameEndState::START) {
        std::optional<CardTableModel> row;
        try {
            row = SavedGameManager::Instance().LoadSavedTable();
        } catch (const std::exception& e) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay, "saved table unreadable: {0}",
                            std::string(e.what()));
        }
        if (row && !row->TableInfo.empty()) {
            if (model_->Restore(row->TableInfo)) {
                SolitaireGameTableInfo::Instance().InitWithMemory(row);
                // A game saved while its deal was still flying comes back ready to play.
                const GamePlayState s = Data().PlayState();
                if (s == GamePlayState::INITIAL || s == GamePlayState::STARTING)
                    Data().SetPlayState(GamePlayState::STARTED);
                return true;
            }
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_CorePlay,
                            "saved table at {0}/{1}/{2} cannot be restored; a new game is dealt",
                            row->ChapterId, row->SectionId, row->RoundIndex);
            UserDataDB::Instance().UpdateCardTableInfo(row->ChapterId, row->SectionId, row->RoundIndex, "",
                                                       "", std::to_string(row->Difficulty),
                                                       std::to_string(row->HandId), row->ReplayCount);
        }
        // Only an unfinished game that is lost counts as failed; a new player and a won last
        // game keep their state for the deal picker.
        GamePrefsStore::SetLastGameState(GameEndState::FAIL);
    }
    return false;
}

// --- new games ----------------------------------------------------------------------------

void GameAreaController::StartNewGame(NewGameMode mode, bool isEnterGameStart) {
    if (!model_) return;
    if (_isAdShowing) {
        KPLog::Log("StartNewGame ignored: a game start already waits for the interstitial");
        return;
    }
    // A deal under way is not given up for a start that would be ignored anyway.
    if (Data().PlayState() == GamePlayState::STARTING) {
        KPLog::Log("StartNewGame ignored: a deal is under way");
        return;
    }
    _checkLastRoundStatus();
    SolitaireGameTableInfo& info = SolitaireGameTableInfo::Instance();
    info.InitInterstitialAs();
    info.AddInterstitialChanceCount();
    IInterstitialAds& ads = TableServices::Ads();
    if (isEnterGameStart || !ads.IsInterstitialDue("GAME_START")) {
        StartGame(mode);
        return;
    }
    info.AddInterstitialRequestCount();
    _isMainOpen = false;
    _currentGameMode = mode;
    _isAdShowing = true;
    adTimeout_ = engine::Timers::After(ownerId(), AdWaitTimeoutSeconds, [this] {
        adTimeout_ = 0;
        KPLog::Log("interstitial did not answer in time; the game starts without it");
        OnAdFinish();
    });
    InterstitialHandlers handlers;
    handlers.shown = [this] {
        UserBehaviourCounters::SetInMainPage(0);
        SolitaireGameTableInfo::Instance().AddInterstitialViewedCount();
        OnAdFinish();
    };
    handlers.failed = [this] { OnAdFinish(); };
    handlers.clicked = [] { SolitaireGameTableInfo::Instance().AddInterstitialClickTimes(); };
    ads.ShowInterstitial("GAME_START", handlers);
}

void GameAreaController::OnAdFinish() {
    if (_isMainOpen) return;
    _isMainOpen = true;
    _isAdShowing = false;
    if (adTimeout_) engine::Timers::Cancel(adTimeout_);
    adTimeout_ = 0;
    TableServices::Ads().RemoveHandlers();
    StartGame(_currentGameMode);
}

void GameAreaController::_checkLastRoundStatus() {
    const GameEndState last = GamePrefsStore::GetLastGameState();
    if (last == GameEndState::NOT_START || last == GameEndState::START)
        OnGameEndSettlement(GameEndReason::GiveUp);
}

void GameAreaController::StartGame(NewGameMode mode) {
    if (!model_ || Data().PlayState() == GamePlayState::STARTING) return;
    // The cards first: the deal creator reads how the last game ended, which the start below
    // turns into "not started".
    std::vector<int32_t> ids;
    if (mode == NewGameMode::Replay) {
        KPLog::Log("GameReplay");
        ids = Data().DealCardIds();
        if (!IsPermutationOfDeck(ids)) ids = model_->CreateNewCards(NewGameMode::Random);
    } else {
        ids = model_->CreateNewCards(mode);
    }
    DealIds(ids);
}

bool GameAreaController::StartGameWithDeal(const std::vector<int32_t>& dealIds) {
    if (!model_ || Data().PlayState() == GamePlayState::STARTING || !IsDeck(dealIds)) return false;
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
    const GamePlayState before = Data().PlayState();
    _beforeStartNewGame();
    SolitaireGameTableInfo::Instance().InitOnStartNewGame();
    if (!model_->NewGameFromIds(ids)) {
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
    SavedGameManager::Instance().SaveCurrentGame();
    StartTimingSaveGame();
    _initCardDisplay();
    Rules().ResetDealCount();
    StartNewGameAnimation();
    if (topInfoController) topInfoController->UpdateAllInfo();
    UpdateResetHintBtnStatus();
}

void GameAreaController::_beforeStartNewGame() {
    const GameEndState last = GamePrefsStore::GetLastGameState();
    if (last == GameEndState::FAIL || last == GameEndState::END) UserBehaviourCounters::SetInMainPage(1);
    GamePrefsStore::SetLastGameState(GameEndState::NOT_START);
    Data().SetPlayState(GamePlayState::STARTING);
    RemoveAllMoveHint();
    if (topInfoController) {
        topInfoController->ResetFixedTime();
        topInfoController->StopTimer();
    }
    GetHintController().NeedOverTimeHint = false;
    if (autoCompleteController) autoCompleteController->InitBeforeStartNewGame();
    operateStarted_ = false;
    winPending_ = false;
}

void GameAreaController::_initCardDisplay() {
    for (CardView* c : Data().StockCards()) {
        auto* v = static_cast<TableCardView*>(c);
        v->node()->SetName("Hint");
        v->Reset();
        v->OnlyShowBack();
        v->SetPosition(TableLayout::StockPosition());
        v->SetRootParentTop();
    }
    const auto& cols = Data().TableauColumns();
    for (int r = TableLayout::ColumnCount - 1; r >= 0; --r) {
        for (int c = 0; c < static_cast<int>(cols.size()); ++c) {
            const Pile& col = cols[static_cast<size_t>(c)];
            if (r >= static_cast<int>(col.size())) continue;
            auto* v = static_cast<TableCardView*>(col[static_cast<size_t>(r)]);
            v->node()->SetName("Solitaire");
            v->Reset();
            v->OnlyShowBack();
            v->SetPosition(TableLayout::StockPosition());
            v->SetRootParentTop();
        }
    }
}

void GameAreaController::StartNewGameAnimation() {
    KPLog::Log("NewGameStartSendCard");
    const auto& cols = Data().TableauColumns();
    int n = 0;
    for (int r = 0; r < TableLayout::ColumnCount; ++r) {
        for (int c = static_cast<int>(cols.size()) - 1; c >= 0; --c) {
            const Pile& col = cols[static_cast<size_t>(c)];
            if (r >= static_cast<int>(col.size())) continue;
            auto* v = static_cast<TableCardView*>(col[static_cast<size_t>(r)]);
            const bool isLast = r == static_cast<int>(col.size()) - 1;
            v->DoMoveSendCardAction(TableLayout::DealTarget(c, r), isLast,
                                    TableCardView::TIME_SEND_CARD_INTERVAL * static_cast<float>(n));
            ++n;
        }
    }
    if (n == 0) OnAllCardSendFinish();
}

void GameAreaController::OnCardDealt(TableCardView*) {
    if (Data().PlayState() != GamePlayState::STARTING) return;
    Rules().AddDealtCard();
    if (Rules().IsDealFinished()) OnAllCardSendFinish();
}

void GameAreaController::OnAllCardSendFinish() {
    KPLog::Log("GameStartedFinished");
    Data().SetPlayState(GamePlayState::STARTED);
    PlaceAllCards(false);
    GetHintController().NeedOverTimeHint = true;
    GetHintController().ResetOverTime();
    SolitaireGameTableInfo::Instance().OnSendCardFinish();
    if (_bottomMenuController) _bottomMenuController->OpenMenu();
    _onGameTableReady();
}

void GameAreaController::_onGameTableReady() {
    if (_isCheckLoginPages) return;
    _isCheckLoginPages = true;
    KPLog::Log("GameTableReady");
    TablePromptQueue::ShowNextPrompt();
}

// --- taps and moves -----------------------------------------------------------------------

bool GameAreaController::AcceptsCardInput() const {
    return model_ && model_->AcceptsInput() && !winPending_ && IsLiveState(Data().PlayState());
}

void GameAreaController::OnEveryBeforeMoveCard() {
    if (Data().PlayState() == GamePlayState::STARTED) GamePrefsStore::SetLastGameState(GameEndState::START);
    GetHintController().ResetOverTime();
    if (_bottomMenuController) _bottomMenuController->CloseMenu();
    Data().SetPlayState(GamePlayState::PLAYING);
}

void GameAreaController::OnPlayerOperate() {
    if (operateStarted_) return;
    if (!IsLiveState(Data().PlayState())) return;
    operateStarted_ = true;
    if (topInfoController) topInfoController->OnOperateStart();
    KPLog::Log("NewGameStartTimer");
}

void GameAreaController::OnCardClick(TableCardView* card) {
    if (!card || !AcceptsCardInput()) return;
    if (card->isShowingBack) {
        if (card->positionStatus == CardAreaType::HINT) {
            RevealHintCard();
            KPLog::Log("OpenCard");
        }
        return;
    }
    if (card->positionStatus == CardAreaType::REVEALED &&
        (Data().WasteCards().empty() || !Data().WasteCards().back()->IsEquals(card))) {
        return;
    }
    const MoveRecord target = Rules().FindMoveForCard(card, Rules().IsCoveredInTableau(card));
    if (!target.HasTarget()) {
        _showCannotMoveShakeAnim(card);
        return;
    }
    RemoveAllMoveHint();
    model_->ApplyMove(card, target);
    AfterModelMove();
}

void GameAreaController::OnReleaseCard(TableCardView* card) {
    if (!card || card->isShowingBack) return;
    const Vec2 p = card->Position();
    if (!AcceptsCardInput() || !model_->Drop(card, {p.x, p.y})) {
        card->OnDragRelease();
        return;
    }
    AfterModelMove();
}

void GameAreaController::_showCannotMoveShakeAnim(TableCardView* card) {
    std::vector<CardView*> group{card};
    if (card->positionStatus == CardAreaType::SOLITAIRE) group = Rules().GetMovingRun(card);
    for (CardView* c : group) {
        auto* v = static_cast<TableCardView*>(c);
        if (!v->HasTween()) {
            const Vec2 home = v->GetOriginalPosition();
            if (!(home == TableCardView::kNoPosition)) v->SetPosition(home);
        }
        v->Shake();
    }
}

void GameAreaController::RevealHintCard() {
    if (!AcceptsCardInput()) return;
    RemoveAllMoveHint();
    model_->DrawStock();
    AfterModelMove();
}

void GameAreaController::ResetALlHintCard() {
    if (!AcceptsCardInput()) return;
    if (!Data().StockCards().empty() || Data().WasteCards().empty()) return;
    RemoveAllMoveHint();
    model_->RecycleStock();
}

void GameAreaController::_resetAllHintCardsBtnOnClick() {
    if (!AcceptsCardInput()) return;
    if (!Data().IsVegas() || Data().CanRecycleStock()) {
        ResetALlHintCard();
    } else {
        GetHintController().ShowHint(true, false);
    }
}

void GameAreaController::AfterModelMove() {
    // The model settles a win at once; the table then waits for the last card to land.
    if (model_->IsWon() && Data().PlayState() == GamePlayState::FINISHED) {
        bool landing = false;
        for (TableCardView* v : cards) landing = landing || (v->NeedMoveEndCallBack() && v->HasTween());
        if (landing) {
            winPending_ = true;
        } else {
            OnAllCardCollected();
        }
    }
}

void GameAreaController::OnMoveApplied(const MoveRecord&) {
    PlaceAllCards(true);
    SolitaireGameTableInfo::Instance().AddEffectiveMoveCount();
    UpdateResetHintBtnStatus();
    UpdateGameTopInfoDisplay();
}

void GameAreaController::OnUndoApplied(const MoveRecord&) {
    PlaceAllCards(true);
    UpdateResetHintBtnStatus();
}

void GameAreaController::OneCardMoveEnd() { CheckManualCardMoveEnd(); }

void GameAreaController::CheckManualCardMoveEnd() {
    if (winPending_) {
        winPending_ = false;
        OnAllCardCollected();
        return;
    }
    if (Data().PlayState() == GamePlayState::PLAYING && autoCompleteController)
        autoCompleteController->CheckAutoComplete();
}

void GameAreaController::RemoveAutoComplete() {
    if (autoCompleteController) autoCompleteController->OnBackButtonClicked();
}

void GameAreaController::OnAutoCompleteBegin() {
    Data().SetPlayState(GamePlayState::AUTO_COMPLETE);
    if (_bottomMenuController) _bottomMenuController->CloseMenu();
    SavedGameManager::Instance().SaveCurrentGame();
}

void GameAreaController::UpdateGameTopInfoDisplay() {
    if (!topInfoController) return;
    topInfoController->UpdateMovesValue();
    topInfoController->UpdateSocreValue();
}

void GameAreaController::ResetOvertimeHint() { GetHintController().ResetOverTime(); }

void GameAreaController::UpdateResetHintBtnStatus() {
    if (!resetHintBtn || !model_) return;
    if (!Data().StockCards().empty()) return;
    if (auto* img = resetHintBtn->GetComponent<engine::Image>()) {
        img->color = Data().CanRecycleStock() ? engine::Color::FromRGBA8(255, 255, 255, 90)
                                              : engine::Color::FromRGBA8(120, 40, 40, 90);
    }
}

void GameAreaController::PlaceAllCards(bool animate) {
    if (!model_) return;
    struct Slot {
        TableCardView* v;
        Vec2 pos;
        bool back;
        const char* name;
    };
    std::vector<Slot> slots;
    slots.reserve(52);
    GameSessionData& d = Data();
    for (CardView* c : d.StockCards())
        slots.push_back({static_cast<TableCardView*>(c), TableLayout::StockPosition(), true, "Hint"});
    const int w = static_cast<int>(d.WasteCards().size());
    for (int i = 0; i < w; ++i)
        slots.push_back({static_cast<TableCardView*>(d.WasteCards()[static_cast<size_t>(i)]),
                         TableLayout::WasteCardPosition(TableLayout::WasteSlot(i, w)), false, "Reveal"});
    for (int p = 0; p < static_cast<int>(d.FoundationPiles().size()); ++p)
        for (CardView* c : d.FoundationPiles()[static_cast<size_t>(p)])
            slots.push_back(
                {static_cast<TableCardView*>(c), TableLayout::FoundationPosition(p), false, "Result"});
    for (int c = 0; c < static_cast<int>(d.TableauColumns().size()); ++c) {
        const Pile& col = d.TableauColumns()[static_cast<size_t>(c)];
        for (int r = 0; r < static_cast<int>(col.size()); ++r) {
            auto* v = static_cast<TableCardView*>(col[static_cast<size_t>(r)]);
            slots.push_back({v, TableLayout::TableauCardPosition(c, r, &d), v->isShowingBack, "Solitaire"});
        }
    }

    std::vector<TableCardView*> ended;
    std::vector<TableCardView*> flying;
    for (const Slot& s : slots) {
        TableCardView* v = s.v;
        const bool wasWaste = v->node()->name() == "Reveal";
        v->node()->SetName(s.name);
        if (!animate) {
            v->Reset();
            v->SetPosition(s.pos);
            if (s.back) {
                v->OnlyShowBack();
            } else {
                v->OnlyShowFront();
            }
            v->SetRootParentTop();
            if (v->NeedMoveEndCallBack()) ended.push_back(v);
            continue;
        }
        const Vec2 endPos = v->HasTween() ? v->TweenTarget() : v->Position();
        const bool shownBack = !v->IsFaceShown();
        const bool endBack = v->HasTween() ? v->TweenBack() : shownBack;
        const bool posDiff = engine::Distance(endPos, s.pos) > 0.5f;
        const bool faceDiff = endBack != s.back;
        if (!posDiff && !faceDiff && !v->isDragging) {
            if (v->HasTween()) {
                flying.push_back(v);
            } else if (v->NeedMoveEndCallBack()) {
                ended.push_back(v);
            }
            continue;
        }
        const bool flip = shownBack != s.back;
        if (!posDiff) {
            if (s.back) {
                v->DoFlipBackCardAction();
            } else {
                v->DoFlipFrontCardAction();
            }
        } else if (flip && !s.back) {
            v->DoRevealAndMoveAction(s.pos);
        } else if (flip && s.back) {
            v->UnDoRevealAndMoveAction(s.pos);
        } else if (std::string_view(s.name) == "Result") {
            v->DoMoveToResultAction(s.pos);
        } else if (wasWaste && std::string_view(s.name) == "Reveal") {
            v->DoNewRevealParentMoveAction(s.pos);
        } else {
            v->DoMoveAction(s.pos);
        }
        flying.push_back(v);
    }
    if (animate) {
        // Resting cards in pile order, then the flying ones above them.
        for (const Slot& s : slots)
            if (std::find(flying.begin(), flying.end(), s.v) == flying.end()) s.v->SetRootParentTop();
        for (TableCardView* v : flying) v->SetRootParentTop();
    }
    for (TableCardView* v : ended) {
        v->SetNeedMoveEndCallBack(false);
        OneCardMoveEnd();
    }
}

// --- restore, periodic save, session hooks ------------------------------------------------

void GameAreaController::StartGameWithMemory() {
    RecoveryCards();
    if (topInfoController) topInfoController->RecoveryByMemory();
    UpdateResetHintBtnStatus();
    GetHintController().NeedOverTimeHint = true;
    GetHintController().ResetOverTime();
    StartTimingSaveGame();
    if (_bottomMenuController) _bottomMenuController->OpenMenu();
    operateStarted_ = false;
    winPending_ = false;
    if (autoCompleteController) autoCompleteController->RecoveryGameCheckAutoComplete();
    UserBehaviourCounters::SetInMainPage(1);
    _onGameTableReady();
}

void GameAreaController::RecoveryCards() { PlaceAllCards(false); }

void GameAreaController::StartTimingSaveGame() {
    StopTimingSaveGame();
    saveTimer_ = engine::Timers::Every(ownerId(), SaveIntervalSeconds, [this] { TimingSaveGame(); });
}

void GameAreaController::StopTimingSaveGame() {
    if (saveTimer_) engine::Timers::Cancel(saveTimer_);
    saveTimer_ = 0;
}

void GameAreaController::TimingSaveGame() { SavedGameManager::Instance().SaveCurrentGame(); }

bool GameAreaController::SaveIfPlaying() {
    if (!model_ || !node()->activeInHierarchy() || !IsLiveState(Data().PlayState())) return false;
    return SavedGameManager::Instance().SaveCurrentGame();
}

void GameAreaController::OnGameBack() {
    SavedGameManager::Instance().SaveCurrentGame();
    StopTimingSaveGame();
    if (topInfoController) topInfoController->StopTimer();
    Data().ResetOperationCount();
    operateStarted_ = false;
    GetHintController().StopRecord();
    RemoveAllMoveHint();
    if (_bottomMenuController) _bottomMenuController->ResetMenu();
    // An offer does not wait on a table nobody looks at.
    RemoveAutoComplete();
}

void GameAreaController::SessionStart(int) {
    KPLog::Log("---------GameAreaController sessionstart");
    if (GamePrefsStore::GetLastGameState() == GameEndState::START) KPLog::Log("GameStartTimer");
}

void GameAreaController::SessionEnd(int64_t) { KPLog::Log("---------GameAreaController sessionEnd"); }

// --- end of game ----------------------------------------------------------------------------

void GameAreaController::OnAllCardCollected() {
    if (!model_ || !model_->IsWon() || Data().PlayState() != GamePlayState::FINISHED) return;
    winPending_ = false;
    if (autoCompleteController) autoCompleteController->OnAllCardCollected();
    SavedGameManager::Instance().SaveFinishedGame();
    StopTimingSaveGame();
    GamePrefsStore::SetLastGameState(GameEndState::END);
    OnGameEndSettlement(GameEndReason::AllCardCollected);
    if (topInfoController) topInfoController->StopTimer();
    GetHintController().NeedOverTimeHint = false;
    if (_checkScoreRecordBreak()) return;
    PlayFlyAnimation();
}

bool GameAreaController::_checkScoreRecordBreak() {
    if (CoreServices::Table().GetGameMode() != GameModeType::traditional) return false;
    if (CoreServices::Config().GetInt("new_record_anim_switch", 0) != 1 || !Data().IsScoreRecordBreak())
        return false;
    GamePrefsStore::IncScoreRecordBreakTimes();
    KPLog::Log("ScoreRecordBreaked " + std::to_string(GamePrefsStore::GetScoreRecordBreakTimes()));
    // The win animation follows the view's end, or its failure to open.
    CoreServices::UI().Open("UIRecordBreakView", WhileAlive([](GameAreaController& t) { t.OnRecordBreakEnd(); }));
    return true;
}

void GameAreaController::OnRecordBreakEnd() {
    engine::Timers::After(ownerId(), 0.2, [this] {
        if (Data().PlayState() == GamePlayState::FINISHED) PlayFlyAnimation();
    });
}

void GameAreaController::OnGameEndSettlement(GameEndReason reason) {
    SolitaireGameTableInfo& info = SolitaireGameTableInfo::Instance();
    switch (reason) {
        case GameEndReason::NoMoreMove:
            Data().OnNoMoreMoves();
            info.OnGameFail();
            UserBehaviourCounters::AddTotalRound();
            KPLog::Log("GameFinished Lose");
            break;
        case GameEndReason::AllCardCollected:
            // The table model has paid the win into the live data already (bonus, statistics).
            UserBehaviourCounters::AddTotalRound();
            UserBehaviourCounters::AddWinRound();
            break;
        case GameEndReason::FlyCardEnd:
            info.OnFlycardAnimationEnd();
            info.OnGameWin();
            KPLog::Log("GameFinished Win");
            break;
        case GameEndReason::GiveUp:
            Data().OnGiveUp();
            info.OnGameGiveUp();
            UserBehaviourCounters::AddTotalRound();
            KPLog::Log("GameFinished Break");
            break;
    }
    UpdateGameTopInfoDisplay();
}

void GameAreaController::PlayFlyAnimation() {
    Data().SetPlayState(GamePlayState::FINISH_ANIMATION);
    WinPiles piles;
    for (const Pile& p : Data().FoundationPiles()) {
        std::vector<TableCardView*> pile;
        for (CardView* c : p) pile.push_back(static_cast<TableCardView*>(c));
        piles.push_back(std::move(pile));
    }
    SolitaireGameTableInfo::Instance().OnFlycardAnimationBegin();
    TableServices::WinAnim().PlayWinAnim(piles, [this] { OnFlyCardAnimationEnd(); });
    // An animation that ended inside the call has moved the win on already. Nothing waits on the
    // skip view: without it the animation ends by itself or at its time limit.
    if (Data().PlayState() == GamePlayState::FINISH_ANIMATION) CoreServices::UI().Open("UIFlyAnimSkipView");
}

void GameAreaController::OnFlyCardAnimationEnd() {
    if (Data().PlayState() != GamePlayState::FINISH_ANIMATION) return;
    OnGameEndSettlement(GameEndReason::FlyCardEnd);
    if (!UIViewManager::Instance().IsClosed("UIFlyAnimSkipView"))
        UIViewManager::Instance().Close("UIFlyAnimSkipView");
    Data().SetPlayState(GamePlayState::VICTORY_ANIMATION);
    if (!ui::AppActionsHelper::Instance().TryShowRatePrompt(
            WhileAlive([](GameAreaController& t) { t.ShowWinningView(); })))
        ShowWinningView();
}

void GameAreaController::ShowWinningView() {
    // The win screen deals the next game when it closes; without one the next deal follows
    // after a short look at the table.
    PlayerLevelManager::Instance().OpenWinView(WhileAlive([](GameAreaController& t) {
        engine::Timers::After(t.ownerId(), WinScreenlessDealDelaySeconds, [&t] {
            if (t.Data().PlayState() == GamePlayState::VICTORY_ANIMATION) t.StartNewGame(NewGameMode::Deal, true);
        });
    }));
}

void GameAreaController::OnGameNoMoreMove() {
    KPLog::Log("GameNoMove");
    // A prompt that cannot open leaves the game open, as closing it without a choice would.
    CoreServices::UI().Open(
        CoreServices::Table().GetGameMode() == GameModeType::stage ? "UICheckNewDealView" : "UIFailView",
        WhileAlive([](GameAreaController& t) { t.OnGameNoMoreMoveBack(); }));
}

std::function<void()> GameAreaController::WhileAlive(std::function<void(GameAreaController&)> step) {
    // A view may answer after this table is gone.
    engine::Ref<GameAreaController> self(this);
    return [self, step = std::move(step)] {
        if (GameAreaController* t = self.get()) step(*t);
    };
}

void GameAreaController::OnGameNoMoreMoveBack() { GamePrefsStore::SetLastGameState(GameEndState::START); }

void GameAreaController::OnGameNoMoveMoveNewGame() {
    GamePrefsStore::SetLastGameState(GameEndState::FAIL);
    OnGameEndSettlement(GameEndReason::NoMoreMove);
}

// --- hint ghosts ----------------------------------------------------------------------------

void GameAreaController::ShowMoveHint(const MoveRecord& record) {
    if (!hintArea || record.cardList.empty()) return;
    if (record.type == OperationType::REVEAL_HINT_CARD) {
        CardHintView* g = CardHintView::Create(hintArea);
        g->SetController(this);
        g->ShowBack();
        g->node()->rect().anchoredPosition = TableLayout::StockPosition();
        g->DoHintMoveAndDesdroySelfAction(TableLayout::WastePosition());
        hintViews_.push_back(g);
        return;
    }
    auto* card = static_cast<TableCardView*>(record.cardList.front());
    MoveRecord run = record;
    run.cardList.clear();
    if (card->positionStatus == CardAreaType::SOLITAIRE) {
        for (CardView* c : Rules().GetMovingRun(card)) run.cardList.push_back(c);
    } else {
        run.cardList.push_back(card);
    }
    ShowRunToColumnHint(run);
}

void GameAreaController::ShowRunToColumnHint(const MoveRecord& record) {
    if (!hintArea) return;
    const int col = record.columnIndex;
    Vec2 base = record.positionStatus == CardAreaType::RESULT
                    ? TableLayout::FoundationPosition(col)
                    : Vec2{TableLayout::ColumnX(col), Rules().GetNextSlotY(col)};
    for (size_t i = 0; i < record.cardList.size(); ++i) {
        auto* v = static_cast<TableCardView*>(record.cardList[i]);
        CardHintView* g = CardHintView::Create(hintArea);
        g->SetController(this);
        g->ShowFront();
        g->SetId(v->card.id);
        g->SetFrontImg();
        g->node()->rect().anchoredPosition = v->Position();
        Vec2 to = base;
        if (record.positionStatus != CardAreaType::RESULT)
            to.y -= TableLayout::FaceUpRowStep * static_cast<float>(i);
        g->DoHintMoveAndDesdroySelfAction(to);
        hintViews_.push_back(g);
    }
}

void GameAreaController::ShowRecycleHint() {
    if (!hintArea) return;
    CardHintView* g = CardHintView::Create(hintArea);
    g->SetController(this);
    g->OnlyShowBlinkFrame();
    g->node()->rect().anchoredPosition = TableLayout::StockPosition();
    g->DoFrameBlinkAction();
    hintViews_.push_back(g);
}

void GameAreaController::RemoveOneMoveHintCardView(CardHintView* view) {
    auto it = std::find(hintViews_.begin(), hintViews_.end(), view);
    if (it == hintViews_.end()) return;
    hintViews_.erase(it);
    view->KillAction();
    engine::Destroy(view->node());
}

void GameAreaController::RemoveAllMoveHint() {
    auto views = std::move(hintViews_);
    hintViews_.clear();
    for (CardHintView* v : views) {
        v->KillAction();
        engine::Destroy(v->node());
    }
}

// --- frame ----------------------------------------------------------------------------------

void GameAreaController::Update() {
    if (!model_) return;
    using engine::Input;
    using engine::Key;
    if (Input::GetKeyDown(Key::R)) {
        if (AcceptsCardInput()) GetHintController().ShowHint(false, false);
    } else if (Input::GetKeyDown(Key::Q)) {
        if (undoController) undoController->UndoOperation();
    } else if (Input::GetKeyDown(Key::S)) {
        SavedGameManager::Instance().SaveCurrentGame();
    }
}

void GameAreaController::OnDestroy() {
    engine::Timers::CancelAll(ownerId());
    // One table lives at a time; the views must not call a destroyed one.
    UIViewManager::Instance().SetGameArea(nullptr);
    UIHooks::Get().recordBreakEnd = nullptr;
    BottomMenuController::Instance().Detach(this);
    if (KPFSessionMgr* sessions = &KPFSessionMgr::Instance()) {
        if (sessionStartToken_) sessions->RemoveSessionStartListener(sessionStartToken_);
        if (sessionEndToken_) sessions->RemoveSessionEndListener(sessionEndToken_);
    }
    if (ServiceSlot() && ServiceSlot()->Owner() == this) {
        ServiceSlot()->Detach();
        ServiceSlot().reset();
        CoreServices::SetTable(std::make_shared<BasicTableService>());
    }
    if (model_) {
        model_->SetListener(nullptr);
        // The live data must not keep pointers to card views that go with this table.
        if (Data().AllCardViews()[0] == cards[0]) {
            Data().Reset();
            Data().SetAllCardViews({});
        }
    }
}

}  // namespace sol
