/*
 * Binds the two prop buttons to the props service: it decides which entries show, supplies their
 * counts and opens a prop when its button is clicked. Init must come first, since it finds the
 * nodes that the other methods work on; a part that was not found is skipped.
 */
#include "table/game_front_ui.h"

#include "engine/anim/animator.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"
#include "table/bottom_menu_view.h"
#include "table/game_area_controller.h"
#include "table/table_props.h"

namespace sol {
namespace {

// Null when the path or the component is missing, so callers test the result instead of relying on
// the panel's layout.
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
    ITableProps& props = ITableProps::Get();
    // Comes after the lookups because it hands this panel to the props, with its node, button and
    // text fields already filled.
    props.OnFrontPanelInit(this, table);
    // The click handlers hold this reference and test it at each click, so a click after the panel
    // has gone does nothing.
    engine::Ref<GameFrontUI> self(this);
    if (props.IsMagicBondOpen()) {
        RefreshMagicBondCount();
        if (auto* b = MagicBondBtn.get())
            b->AddListener([self] {
                if (auto* f = self.get()) f->OnMagicBondClick();
            });
    }
    if (props.IsShuffleEnabled() && props.IsShuffleEntryOnBoard()) {
        RefreshShufflePropCount();
        if (auto* b = ShufflePropBtn.get())
            b->AddListener([self] {
                if (auto* f = self.get()) f->OnShufflePropClick();
            });
    }
    RefreshDisplay();
}

void GameFrontUI::RefreshDisplay() {
    ITableProps& props = ITableProps::Get();
    if (engine::Node* n = MagicBondNode.get()) n->SetActive(props.IsMagicBondOpen());
    if (engine::Node* n = ShufflePropNode.get())
        n->SetActive(props.IsShuffleEnabled() && props.IsShuffleEntryOnBoard());
}

void GameFrontUI::RefreshMagicBondCount() {
    if (auto* t = MagicBondCountText.get()) t->SetText(std::to_string(ITableProps::Get().MagicBondCount()));
}

// The count goes where the entry sits: with 3 left the board button reads "x3", while an entry on
// the tab is refreshed by the bottom menu. With neither place in use nothing is updated.
void GameFrontUI::RefreshShufflePropCount() {
    ITableProps& props = ITableProps::Get();
    if (props.IsShuffleEntryOnBoard()) {
        if (auto* t = ShufflePropCountText.get()) t->SetText("x" + std::to_string(props.ShuffleCount()));
    } else if (props.IsShuffleEntryOnTab()) {
        BottomMenuController::Instance().RefreshShuffleCount();
    }
}

// The trigger is set only from the opposite state, so asking twice for the same visibility starts
// no second fade.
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

// Opening a prop counts as activity: the overtime hint starts over, provided Init has set the
// table.
void GameFrontUI::OnMagicBondClick() {
    ITableProps::Get().OpenMagicBondFromMain();
    if (table_) table_->ResetOvertimeHint();
}

void GameFrontUI::OnShufflePropClick() {
    ITableProps::Get().OpenShuffleFromMain();
    if (table_) table_->ResetOvertimeHint();
}

}  // namespace sol
