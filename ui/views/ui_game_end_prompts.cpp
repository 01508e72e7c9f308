/*
 * Runs three dialogs that can lead to a new game: no move left in free play, no move left in a
 * challenge, and the menu's new game. UIFailView calls the table straight from its click handlers,
 * after Close(). The other two only note the choice in `chosen_` and close; their OnClosed()
 * starts the game, so the page's own closing work is done first. Table() can be null, and then the
 * click is logged and the dialog closes but no game starts.
 */
#include "ui/views/ui_game_end_prompts.h"

#include "core/game/game_session_data.h"
#include "core/player/user_behaviour_counters.h"
#include "core/services/core_services.h"
#include "engine/scene/node.h"
#include "ui/game_end_services.h"
#include "ui/ui_hooks.h"

namespace sol {
namespace {

engine::Button* ButtonAt(engine::Node* root, const char* path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<engine::Button>() : nullptr;
}

// V is deduced from both the view and the handler, so the two must name the same class. A null
// button is skipped, and the view is looked up again at each click.
template <class V>
void Bind(engine::Button* b, V* view, void (V::*handler)()) {
    if (!b) return;
    engine::Ref<V> self(view);
    b->AddListener([self, handler] {
        if (auto* v = self.get()) (v->*handler)();
    });
}

IGameEndTable* Table() { return GameEndServices::Table(); }

}  // namespace

// --- no move left, free play -----------------------------------------------------------------

bool UIFailView::Init() {
    if (!UIBaseView::Init()) return false;
    newDealBtn = ButtonAt(node(), "Panel/BtnNewDeal");
    backBtn = ButtonAt(node(), "Panel/BtnBack");
    Bind(newDealBtn.get(), this, &UIFailView::_onNewDealClick);
    Bind(backBtn.get(), this, &UIFailView::_onBackClick);
    return true;
}

void UIFailView::OnOpening() {
    UIBaseView::OnOpening();
    GameEndServices::Impacts().OnFail();
}

void UIFailView::OnOpened() {
    UIBaseView::OnOpened();
    UIHooks::Get().Log("NoMoveViewed");
    UserBehaviourCounters::SetInMainPage(0);
    UIHooks::Get().Log("PageShow nomove_page");
}

void UIFailView::_onNewDealClick() {
    UIHooks::Get().Log("NoMoveNewGameClicked");
    Close();
    if (IGameEndTable* t = Table()) {
        // The table hears that the stuck game is being left before the new deal begins.
        t->OnGameNoMoveMoveNewGame();
        t->StartNewGame(NewGameMode::Deal);
    }
}

void UIFailView::_onBackClick() {
    UIHooks::Get().Log("NoMoveBackClicked");
    Close();
    if (IGameEndTable* t = Table()) t->OnGameNoMoreMoveBack();
}

// --- no move left, challenge -----------------------------------------------------------------

bool UICheckNewDealView::Init() {
    if (!UIBaseView::Init()) return false;
    Bind(ButtonAt(node(), "Bg/RestartBtn"), this, &UICheckNewDealView::OnRestartClick);
    Bind(ButtonAt(node(), "Bg/NewDealBtn"), this, &UICheckNewDealView::OnNewDealClick);
    // The cast is needed because Close() belongs to UIBaseView and Bind() wants one class for both
    // arguments. This button leaves `chosen_` at None, so closing starts no game.
    Bind(ButtonAt(node(), "Bg/CloseBtn"), static_cast<UIBaseView*>(this), &UIBaseView::Close);
    return true;
}

void UICheckNewDealView::OnOpening() {
    UIBaseView::OnOpening();
    UIHooks::Get().Log("OnCheckDeckView");
    chosen_ = NewGameMode::None;
}

void UICheckNewDealView::OnRestartClick() {
    UIHooks::Get().Log("OnCheckDeckReplayClick");
    chosen_ = NewGameMode::Replay;
    // Set before Close(), so the reason the round ended is recorded by the time OnClosed() starts
    // the replay.
    GameSessionData::Instance().SetRoundEndType(RoundEndType::game_replay);
    Close();
}

void UICheckNewDealView::OnNewDealClick() {
    UIHooks::Get().Log("OnCheckDeckNewDealClick");
    chosen_ = NewGameMode::Replace;
    GameSessionData::Instance().SetRoundEndType(RoundEndType::game_new);
    Close();
}

void UICheckNewDealView::OnClosed() {
    // The choice is copied and cleared before anything else runs, so one click starts at most one
    // game and a later closing finds nothing left over.
    const NewGameMode mode = chosen_;
    chosen_ = NewGameMode::None;
    UIBaseView::OnClosed();
    if (mode != NewGameMode::None)
        if (IGameEndTable* t = Table()) t->StartNewGame(mode);
}

// --- the menu's new game ---------------------------------------------------------------------

bool UINewGameView::Init() {
    if (!UIBaseView::Init()) return false;
    newDealBtn = ButtonAt(node(), "Panel/BtnNewDeal");
    replayBtn = ButtonAt(node(), "Panel/BtnReplay");
    Bind(newDealBtn.get(), this, &UINewGameView::_onNewDealBtnClick);
    Bind(replayBtn.get(), this, &UINewGameView::_onRepalyBtnClick);
    Bind(node()->GetComponent<engine::Button>(), this, &UINewGameView::OnCloseClick);
    return true;
}

void UINewGameView::OnOpened() {
    UIBaseView::OnOpened();
    UIHooks::Get().Log("MenuGameViewed");
}

void UINewGameView::_onNewDealBtnClick() {
    UIHooks::Get().Log("MenuGameNewGameClicked");
    // Only a new deal adds to the round total; the replay handler leaves the count alone.
    UserBehaviourCounters::AddTotalRound();
    GameSessionData::Instance().SetRoundEndType(RoundEndType::game_new);
    if (IGameEndTable* t = Table()) t->CloseBottomMenu();
    // In stage mode the new game is started as Replace, in the other modes as Deal.
    chosen_ =
        CoreServices::Table().GetGameMode() == GameModeType::stage ? NewGameMode::Replace : NewGameMode::Deal;
    Close();
}

void UINewGameView::_onRepalyBtnClick() {
    UIHooks::Get().Log("MenuGameNewReplayGameClicked");
    GameSessionData::Instance().SetRoundEndType(RoundEndType::game_replay);
    if (IGameEndTable* t = Table()) t->CloseBottomMenu();
    chosen_ = NewGameMode::Replay;
    Close();
}

void UINewGameView::OnClosed() {
    const NewGameMode mode = chosen_;
    chosen_ = NewGameMode::None;
    UIBaseView::OnClosed();
    // Closing without a choice leaves None, which matches none of these modes, and the current
    // game goes on.
    if (mode == NewGameMode::Deal || mode == NewGameMode::Replay || mode == NewGameMode::Replace)
        if (IGameEndTable* t = Table()) t->StartNewGame(mode);
}

}  // namespace sol
