/*
 * Builds the table in numbered steps and ties it to the services around it. Init finds the scene
 * nodes that later steps rely on, and InitStep then does one piece of work per call. Templates
 * arrive through callbacks, so a step can return before its panel or cards exist; these callbacks
 * hold a weak reference to the table and give up if it has gone. The last step makes the cards,
 * binds the model to them and has the table refreshed, which is the point where play can begin.
 */
#include "table/area/table_set_up.h"

#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "engine/scene/scene.h"
#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"
#include "table/game_end_table_link.h"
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
#include "table/table_theme.h"
#include "table/top_info_controller.h"
#include "table/undo_controller.h"
#include "ui/ui_hooks.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

// One slot shared by successive tables, so a new table can detach the service of the one before
// it.
std::shared_ptr<GameTableService>& ServiceSlot() {
    static std::shared_ptr<GameTableService> s;
    return s;
}

}  // namespace

void TableSetUp::InitStep(int step) {
    // The steps build on each other: the layout set in step 6 is used by steps 8 and 12, and the
    // controllers come before the cards. Numbers without a case, such as 9, do nothing.
    switch (step) {
        case 1:
            area_.Init(parts_.uiArea);
            break;
        case 2: {
            // The day's session counts are the player data module's (it hears the session
            // manager from the cold start on); the table only reports and listens. Its listeners
            // go with it (by their tokens), so a later table does not hear a session twice.
            UIHooks::Get().Log("SessionStart", {{"is_cold", "True"}});
            KPFSessionMgr& sessions = KPFSessionMgr::Instance();
            // The session manager can outlive this table, so the listeners hold a weak reference
            // and do nothing once it no longer resolves.
            engine::Ref<GameAreaController> self(&area_);
            parts_.sessionStartToken = sessions.AddSessionStartListener([self](int count) {
                if (GameAreaController* t = self.get()) t->SessionStart(count);
            });
            parts_.sessionEndToken = sessions.AddSessionEndListener([self](int64_t ms) {
                if (GameAreaController* t = self.get()) t->SessionEnd(ms);
            });
            break;
        }
        case 3:
            HandModeManager::Init();
            break;
        case 4:
            UIViewManager::Instance().SetGameArea(&area_);
            UIHooks::Get().recordBreakEnd = [this] { area_.OnRecordBreakEnd(); };
            GameEndServices::SetTable(std::make_shared<GameEndTableLink>(&area_));
            if (engine::Node* panel = area_.node()->Find("GesturePanel")) {
                auto* g = panel->GetComponent<GestureController>();
                // A component already on the panel is reused, so running the step twice does not
                // attach a second gesture controller.
                if (!g) g = panel->AddComponent<GestureController>();
                g->Init(&area_);
            }
            area_.Data().SetPlayState(GamePlayState::INITIAL);
            break;
        case 5:
            InitBottomMenuView();
            break;
        case 6:
            MoveActionConfig::Instance().LoadAndApply();
            // Card positions are computed from the design size and orientation given here, so this
            // has to run before anything asks for StockPosition or FoundationPosition.
            TableLayout::Init(engine::Scene::kDesignWidth, engine::Scene::kDesignHeight,
                              ScreenLayout::portrait);
            break;
        case 7: {
            engine::Node* node = area_.node();
            parts_.autoCompleteController = node->GetComponent<AutoCompleteController>();
            if (!parts_.autoCompleteController)
                parts_.autoCompleteController = node->AddComponent<AutoCompleteController>();
            parts_.autoCompleteController->Init();
            parts_.undoController = node->GetComponent<UndoController>();
            if (!parts_.undoController) parts_.undoController = node->AddComponent<UndoController>();
            // Refreshed once the component is in place, whether it was found on the node or has
            // just been added.
            parts_.undoController->Refresh();
            break;
        }
        case 8:
            if (parts_.resetHintBtn) {
                // The stock action runs before OnPlayerOperate, so the press is handled first and
                // counted as the player's first action afterwards.
                parts_.resetHintBtn->AddListener([this] {
                    area_._resetAllHintCardsBtnOnClick();
                    area_.OnPlayerOperate();
                });
                // The button lies exactly where the stock cards are stacked, which is why an empty
                // stock can be pressed to recycle it.
                parts_.resetHintBtn->node()->rect().anchoredPosition = TableLayout::StockPosition();
            }
            break;
        case 10:
            if (engine::Node* top = area_.node()->Find("TopInfo")) {
                parts_.topInfoController = top->GetComponent<TopInfoController>();
                if (parts_.topInfoController) parts_.topInfoController->Init();
            }
            break;
        case 11:
            CreateFrontUIPanel();
            break;
        case 12:
            CreateAllCardBottoms();
            CreateAllCards();
            break;
        default:
            break;
    }
}

void TableSetUp::Init() {
    // The card core asks the table for pile positions and the play mode from now on.
    if (ServiceSlot()) ServiceSlot()->Detach();
    auto service = std::make_shared<GameTableService>(&area_);
    ServiceSlot() = service;
    CoreServices::SetTable(service);
    engine::Node* node = area_.node();
    // Find may return null for any of these nodes. The steps that use them test for that, and
    // without a card root neither bases nor cards are made.
    parts_.Bg = node->Find("Bg");
    parts_.cardRoot = node->Find("CardPanel");
    parts_.hintArea = node->Find("MoveHintArea");
    if (parts_.cardRoot) {
        if (engine::Node* btn = parts_.cardRoot->Find("ResetBtn"))
            parts_.resetHintBtn = btn->GetComponent<engine::Button>();
    }
}

void TableSetUp::ReleaseTableService(bool restoreBasic) {
    // Only the table that owns the current service may release it. If table B has registered
    // since, a late call from table A returns here and B's service stays in place.
    if (!ServiceSlot() || ServiceSlot()->Owner() != &area_) return;
    ServiceSlot()->Detach();
    // Without restoreBasic the detached service stays in the slot and no other is registered; the
    // next Init then replaces it.
    if (!restoreBasic) return;
    ServiceSlot().reset();
    CoreServices::SetTable(std::make_shared<BasicTableService>());
}

void TableSetUp::InitBottomMenuView() {
    engine::Ref<GameAreaController> self(&area_);
    TableAreaParts* parts = &parts_;
    // A menu that does not come leaves the table without it; every call to it then does nothing.
    TableTemplates::Instantiate(TableTemplates::BottomMenuResId, area_.node(), "BottomMenuPanel",
                                [self, parts](engine::Node* panel) {
                                    GameAreaController* t = self.get();
                                    // Both can be null when the callback runs: the table may have
                                    // been destroyed while the template loaded, or the template
                                    // may not have come.
                                    if (!t || !panel) return;
                                    parts->bottomMenuController = BottomMenuController::Instance().Init(t);
                                    parts->bottomMenuController->ApplyTheme();
                                    parts->bottomMenuController->RefreshButtons();
                                    // A deal that landed before the menu did opens it now.
                                    if (IsLiveState(t->Data().PlayState()))
                                        parts->bottomMenuController->OpenMenu();
                                });
}

void TableSetUp::CreateFrontUIPanel() {
    engine::Ref<GameAreaController> self(&area_);
    TableAreaParts* parts = &parts_;
    TableTemplates::Instantiate(TableTemplates::FrontPanelResId, area_.node(), "FrontUIPanel",
                                [self, parts](engine::Node* panel) {
                                    GameAreaController* t = self.get();
                                    if (!t || !panel) return;
                                    auto* front = panel->GetComponent<GameFrontUI>();
                                    if (!front) front = panel->AddComponent<GameFrontUI>();
                                    // The pointer is stored before Init runs, so code reached from
                                    // Init already finds the front panel in the shared parts.
                                    parts->frontUiController = front;
                                    front->Init(t);
                                });
}

void TableSetUp::CreateAllCardBottoms() {
    if (!parts_.cardRoot) return;
    engine::Ref<GameAreaController> self(&area_);
    TableAreaParts* parts = &parts_;
    TableTemplates::Load(TableTemplates::CardBottomResId, [self, parts](engine::assets::AssetPtr asset) {
        // The weak reference is tested first because parts points into the table's own data and
        // may be read only while the table lives.
        if (!self.get() || !parts->cardRoot) return;
        if (!asset) KPLog::LogWarning("foundation base template missing; plain bases stand in");
        for (int i = 0; i < TableLayout::FoundationCount; ++i) {
            engine::Node* base = asset ? TableTemplates::InstantiateAsset(asset, parts->cardRoot,
                                                                          TableTemplates::CardBottomResId)
                                       : nullptr;
            // Tested for each base, so one failed copy is replaced by a plain translucent
            // rectangle while the others keep the template. The rectangle ignores raycasts and so
            // does not take touches meant for the cards.
            if (!base) {
                base = engine::Node::Create("resulBottom", parts->cardRoot);
                base->rect().sizeDelta = {TableLayout::CardWidth, TableLayout::CardHeight};
                auto* img = base->AddComponent<engine::Image>();
                img->color = engine::Color::FromRGBA8(0, 0, 0, 60);
                img->raycastTarget = false;
            }
            base->SetName("resulBottom");
            base->rect().anchoredPosition = TableLayout::FoundationPosition(i);
            // Index 0 puts the base ahead of its siblings, so cards that were created earlier
            // still come after it in the child order.
            base->SetSiblingIndex(0);
            // Appended in foundation order: entry 2 is the base placed at FoundationPosition(2).
            parts->resultAreaList.push_back(base);
        }
    });
}

void TableSetUp::CreateAllCards() {
    if (!parts_.cardRoot) return;
    engine::Ref<GameAreaController> self(&area_);
    // The first game begins only once the cards exist; a card template that does not come (or
    // does not fit) is logged and the cards are made by hand, so the table stays playable.
    TableTemplates::Load(TableTemplates::CardViewResId, [self, this](engine::assets::AssetPtr asset) {
        GameAreaController* t = self.get();
        // The lambda also captures this, so the weak table reference has to be tested before any
        // member is touched.
        if (!t || !parts_.cardRoot) return;
        if (!asset) KPLog::LogWarning("card view template missing; the cards are built by the table");
        const TableTheme& theme = TableTheme::Current();
        // The card id doubles as the index in parts_.cards, so the view of card 17 is cards[17].
        // Code that looks up a view by id depends on this.
        for (int id = 0; id < 52; ++id) {
            TableCardView* v = nullptr;
            if (asset) {
                if (engine::Node* n = TableTemplates::InstantiateAsset(asset, parts_.cardRoot,
                                                                       TableTemplates::CardViewResId)) {
                    v = TableCardView::Bind(n, CardModel::FromId(id));
                    if (!v) {
                        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res,
                                        "card view template lacks its images");
                        engine::Destroy(n);
                        // Dropping the asset stops further tries after a template that does not
                        // fit. If card 0 fails to bind, the error is logged once and all 52 cards
                        // are built by Create; a copy that merely comes back null affects just its
                        // own card.
                        asset = nullptr;
                    }
                }
            }
            if (!v) v = TableCardView::Create(parts_.cardRoot, CardModel::FromId(id));
            v->SetGameArea(t);
            v->ResetAppearance(theme);
            // Every card starts on the stock, whatever pile it is dealt to later.
            v->SetPosition(TableLayout::StockPosition());
            parts_.cards[static_cast<size_t>(id)] = v;
        }
        // Has to follow the loop, because the model is given a copy of the view pointers and would
        // otherwise get nulls.
        BindModel();
        // The hint layer drives the idle hints from now on (the mode switch may have attached it).
        if (parts_.hintArea) {
            auto* hints = parts_.hintArea->GetComponent<HintAreaController>();
            if (!hints) hints = parts_.hintArea->AddComponent<HintAreaController>();
            hints->SetGameArea(t);
        }
        // Comes last: by now the cards, the model and the hint controller are all there for the
        // refresh to use.
        t->RefreshTable();
    });
}

CardViewTable TableSetUp::ViewTable() const {
    // Copies the pointers in id order, so the result is a snapshot and does not follow later
    // changes to parts_.cards.
    CardViewTable t{};
    for (size_t i = 0; i < parts_.cards.size(); ++i) t[i] = parts_.cards[i];
    return t;
}

void TableSetUp::BindModel() {
    // Replaces the model that was there, if any. The session data gets the same table of views, so
    // both sides refer to the same card objects.
    parts_.model = std::make_unique<GameTableModel>(area_.Data(), ViewTable());
    parts_.model->SetListener(&area_);
    area_.Data().SetAllCardViews(ViewTable());
}

}  // namespace sol
