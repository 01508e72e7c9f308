/*
 * Keeps the hand choice and tells the registered listeners about it, which then re-arrange their
 * part of the screen. The table part moves the recycle button, foundations and cards; the bottom
 * bar part reorders its buttons. Both register through HandModeBase, whose stored id is the key to
 * removing the listener again.
 */
#include "table/hand_mode_manager.h"

#include <algorithm>

#include "core/prefs/game_prefs_store.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"
#include "table/game_area_controller.h"
#include "table/table_layout.h"
#include "ui/ui_hooks.h"

namespace sol {

std::vector<std::pair<int, HandModeManager::Listener>>& HandModeManager::Listeners() {
    static std::vector<std::pair<int, Listener>> listeners;
    return listeners;
}

void HandModeManager::Init() {
    // Set before the call below, which therefore writes the value just read back to the store
    // unchanged.
    initialised_ = true;
    SetLeftHandMode(GamePrefsStore::IsLeftHandStatus());
}

void HandModeManager::SetLeftHandMode(bool left) {
    leftHand_ = left;
    if (initialised_) GamePrefsStore::SetLeftHandStatus(left);
    // A listener may remove itself (its object goes) while it is told.
    auto listeners = Listeners();
    // Walks the copy but looks each id up in the live list, so a listener removed by an earlier
    // one is not called. One added meanwhile waits for the next announcement.
    for (auto& [id, l] : listeners) {
        const auto& now = Listeners();
        if (std::any_of(now.begin(), now.end(), [id = id](const auto& e) { return e.first == id; }) && l) l();
    }
}

void HandModeManager::ToggleHandMode() {
    SetLeftHandMode(!leftHand_);
    UIHooks::Get().Log("LeftHandModeSwitched", {{"is_on", leftHand_ ? "True" : "False"}});
}

int HandModeManager::AddHandModeChangedListener(Listener listener) {
    const int id = nextId_++;
    Listeners().emplace_back(id, std::move(listener));
    return id;
}

void HandModeManager::RemoveHandModeChangedListener(int id) {
    auto& l = Listeners();
    l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& e) { return e.first == id; }), l.end());
}

// The id counter runs on, so an id handed out before the reset cannot remove a listener added
// after it.
void HandModeManager::ResetForTests() {
    leftHand_ = false;
    initialised_ = false;
    Listeners().clear();
}

void HandModeBase::RegisterHandModeListener() {
    // Ids start at 1, so 0 means not registered and a second call adds no duplicate.
    if (listener_) return;
    engine::Ref<HandModeBase> self(this);
    listener_ = HandModeManager::AddHandModeChangedListener([self] {
        if (HandModeBase* b = self.get()) b->RefreshHandMode();
    });
}

void HandModeBase::UnregisterHandModeListener() {
    if (!listener_) return;
    HandModeManager::RemoveHandModeChangedListener(listener_);
    listener_ = 0;
}

void GameAreaHandModeMgr::RefreshHandMode() {
    auto* table = node()->GetComponent<GameAreaController>();
    // Done before the table check, so the button moves even without a controller on this node.
    if (resetHintBtn) resetHintBtn->rect().anchoredPosition = TableLayout::StockPosition();
    if (!table) return;
    const auto& bases = table->GetResultAreaList();
    for (size_t i = 0; i < bases.size(); ++i)
        bases[i]->rect().anchoredPosition = TableLayout::FoundationPosition(static_cast<int>(i));
    // A deal in flight places every card itself when it lands; snapping its cards now would
    // cut the flights whose ends finish the deal.
    if (table->Data().PlayState() == GamePlayState::STARTING) return;
    table->RecoveryCards();
}

void BottomViewHandModeMgr::RefreshHandMode() {
    const bool left = HandModeManager::IsLeftHandMode();
    std::vector<engine::Node*> order = {settingBtn.get(), shuffleBtn.get(), levelViewBtn.get(),
                                        newGameBtn.get(), hintBtn.get(),    undoBtn.get()};
    if (left) std::reverse(order.begin(), order.end());
    // Each button in turn becomes its parent's last child, which leaves them in list order: undo
    // first and settings last for the left hand. Missing or parentless buttons are skipped.
    for (engine::Node* n : order)
        if (n && n->parent()) n->SetSiblingIndex(static_cast<int>(n->parent()->childCount()) - 1);
}

}  // namespace sol
