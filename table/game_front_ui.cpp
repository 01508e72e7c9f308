#include "table/game_front_ui.h"

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"
#include "table/bottom_menu_view.h"
#include "table/game_area_controller.h"
#include "table/table_props.h"

namespace sol {
namespace {

template <class T>
T* At(engine::Node* root, const char* path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

}  // namespace

void GameFrontUI::Init(GameAreaController* table) {
    table_ = table;
    engine::Node* root = node();
    MagicBondNode = root->Find("MagicBondNode");
    ShufflePropNode = root->Find("ShufflePropNode");
    MagicBondBtn = At<engine::Button>(root, "MagicBondNode/Btn");
    ShufflePropBtn = At<engine::Button>(root, "ShufflePropNode/Btn");
    MagicBondCountText = At<engine::Text>(root, "MagicBondNode/Btn/Count");
    ShufflePropCountText = At<engine::Text>(root, "ShufflePropNode/Btn/Count");
    const TablePropStatus& props = TablePropStatus::Get();
    engine::Ref<GameFrontUI> self(this);
    if (props.magicBondOpen) {
        RefreshMagicBondCount();
        if (auto* b = MagicBondBtn.get()) b->AddListener([self] {
                if (auto* f = self.get()) f->OnMagicBondClick();
            });
    }
    if (props.shuffleEnabled && props.shuffleEntryOnBoard) {
        RefreshShufflePropCount();
        if (auto* b = ShufflePropBtn.get()) b->AddListener([self] {
                if (auto* f = self.get()) f->OnShufflePropClick();
            });
    }
    RefreshDisplay();
}

void GameFrontUI::RefreshDisplay() {
    const TablePropStatus& props = TablePropStatus::Get();
    if (engine::Node* n = MagicBondNode.get()) n->SetActive(props.magicBondOpen);
    if (engine::Node* n = ShufflePropNode.get()) n->SetActive(props.shuffleEnabled && props.shuffleEntryOnBoard);
}

void GameFrontUI::RefreshMagicBondCount() {
    if (auto* t = MagicBondCountText.get()) t->SetText(std::to_string(TablePropStatus::Get().magicBondCount));
}

void GameFrontUI::RefreshShufflePropCount() {
    const TablePropStatus& props = TablePropStatus::Get();
    if (props.shuffleEntryOnBoard) {
        if (auto* t = ShufflePropCountText.get()) t->SetText("x" + std::to_string(props.shuffleCount));
    } else if (props.shuffleEntryOnTab) {
        BottomMenuController::Instance().RefreshShuffleCount();
    }
}

void GameFrontUI::SetNodeVisible(engine::Node* n, bool visible) {
    if (!n) return;
    auto* a = n->GetComponent<engine::Animator>();
    if (!a) {
        n->SetActive(visible);
        return;
    }
    if (visible && a->IsInState(FadeOutName)) {
        a->SetTrigger(FadeInName);
    } else if (!visible && a->IsInState(FadeInName)) {
        a->SetTrigger(FadeOutName);
    }
}

void GameFrontUI::SetMagicBondVisible(bool visible) { SetNodeVisible(MagicBondNode.get(), visible); }
void GameFrontUI::SetShufflePropVisible(bool visible) { SetNodeVisible(ShufflePropNode.get(), visible); }

void GameFrontUI::OnMagicBondClick() {
    KPLog::Log("MagicBondPropManager.OpenDialog: the magic bond prop is off");
    if (table_) table_->ResetOvertimeHint();
}

void GameFrontUI::OnShufflePropClick() {
    KPLog::Log("ShufflePropManager.OpenDialogFromMain: the shuffle prop is off");
    if (table_) table_->ResetOvertimeHint();
}

}  // namespace sol
