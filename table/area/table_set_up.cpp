#include "table/area/table_set_up.h"

#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "engine/scene/scene.h"
#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"
#include "table/game_end_table_link.h"
#include "table/game_table_service.h"
#include "table/move_action_config.h"
#include "table/table_layout.h"
#include "table/table_theme.h"
#include "table/top_info_controller.h"
#include "table/undo_controller.h"
#include "ui/ui_hooks.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

std::shared_ptr<GameTableService>& ServiceSlot() {
    static std::shared_ptr<GameTableService> s;
    return s;
}

}  // namespace

void TableSetUp::InitStep(int step) {
    switch (step) {
        case 1:
            area_.Init(parts_.uiArea);
            break;
        case 2:
            KPLog::Log("GameAreaController session start");
            break;
        case 3:
            HandModeManager::SetLeftHandMode(GamePrefsStore::IsLeftHandStatus());
            break;
        case 4:
            UIViewManager::Instance().SetGameArea(&area_);
            UIHooks::Get().recordBreakEnd = [this] { area_.OnRecordBreakEnd(); };
            GameEndServices::SetTable(std::make_shared<GameEndTableLink>(&area_));
            area_.Data().SetPlayState(GamePlayState::INITIAL);
            break;
        case 6:
            MoveActionConfig::Instance().LoadAndApply();
            TableLayout::Init(engine::Scene::kDesignWidth, engine::Scene::kDesignHeight,
                              ScreenLayout::portrait);
            break;
        case 7: {
            engine::Node* node = area_.node();
            parts_.undoController = node->GetComponent<UndoController>();
            if (!parts_.undoController) parts_.undoController = node->AddComponent<UndoController>();
            parts_.undoController->Refresh();
            break;
        }
        case 8:
            if (parts_.resetHintBtn) {
                parts_.resetHintBtn->AddListener([this] {
                    area_._resetAllHintCardsBtnOnClick();
                    area_.OnPlayerOperate();
                });
                parts_.resetHintBtn->node()->rect().anchoredPosition = TableLayout::StockPosition();
            }
            break;
        case 10:
            if (engine::Node* top = area_.node()->Find("TopInfo")) {
                parts_.topInfoController = top->GetComponent<TopInfoController>();
                if (parts_.topInfoController) parts_.topInfoController->Init();
            }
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
    parts_.Bg = node->Find("Bg");
    parts_.cardRoot = node->Find("CardPanel");
    parts_.hintArea = node->Find("MoveHintArea");
    if (parts_.cardRoot) {
        if (engine::Node* btn = parts_.cardRoot->Find("ResetBtn"))
            parts_.resetHintBtn = btn->GetComponent<engine::Button>();
    }
}

void TableSetUp::ReleaseTableService(bool restoreBasic) {
    if (!ServiceSlot() || ServiceSlot()->Owner() != &area_) return;
    ServiceSlot()->Detach();
    if (!restoreBasic) return;
    ServiceSlot().reset();
    CoreServices::SetTable(std::make_shared<BasicTableService>());
}

void TableSetUp::CreateAllCardBottoms() {
    if (!parts_.cardRoot) return;
    for (int i = 0; i < TableLayout::FoundationCount; ++i) {
        engine::Node* base = engine::Node::Create("resulBottom", parts_.cardRoot);
        base->rect().sizeDelta = {TableLayout::CardWidth, TableLayout::CardHeight};
        base->rect().anchoredPosition = TableLayout::FoundationPosition(i);
        auto* img = base->AddComponent<engine::Image>();
        img->color = engine::Color::FromRGBA8(0, 0, 0, 60);
        img->raycastTarget = false;
        base->SetSiblingIndex(0);
        parts_.resultAreaList.push_back(base);
    }
}

void TableSetUp::CreateAllCards() {
    if (!parts_.cardRoot) return;
    const TableTheme& theme = TableTheme::Current();
    for (int id = 0; id < 52; ++id) {
        TableCardView* v = TableCardView::Create(parts_.cardRoot, CardModel::FromId(id));
        v->SetGameArea(&area_);
        v->ResetAppearance(theme);
        v->SetPosition(TableLayout::StockPosition());
        parts_.cards[static_cast<size_t>(id)] = v;
    }
    BindModel();
    engine::Timers::Every(area_.ownerId(), 1.0, [this] {
        if (parts_.model && IsLiveState(area_.Data().PlayState()) && area_.GetHintController().NeedOverTimeHint)
            area_.GetHintController().OnTimerSecond();
    });
    area_.RefreshTable();
}

CardViewTable TableSetUp::ViewTable() const {
    CardViewTable t{};
    for (size_t i = 0; i < parts_.cards.size(); ++i) t[i] = parts_.cards[i];
    return t;
}

void TableSetUp::BindModel() {
    parts_.model = std::make_unique<GameTableModel>(area_.Data(), ViewTable());
    parts_.model->SetListener(&area_);
    area_.Data().SetAllCardViews(ViewTable());
}

}  // namespace sol
