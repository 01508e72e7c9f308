/*
 * Turns taps, drops, stock presses and keys into model moves. Card moves pass the gate in
 * AcceptsCardInput, then the rules engine picks a target, the model applies it and AfterModelMove
 * looks for a win. A win with cards still in flight is parked in winPending, which shuts the gate
 * until CheckManualCardMoveEnd reports it to the table. Moves that are refused change no model
 * state and only play feedback.
 */
#include "table/area/table_input.h"

#include "core/player/saved_game_manager.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/input/input.h"
#include "foundation/log/kp_log.h"
#include "table/auto_complete_controller.h"
#include "table/bottom_menu_view.h"
#include "table/game_area_controller.h"
#include "table/table_layout.h"
#include "table/table_props.h"
#include "table/table_services.h"
#include "table/top_info_controller.h"
#include "table/undo_controller.h"
#include "ui/ui_hooks.h"

namespace sol {
// The model is tested first because it does not exist until the cards are made. A pending win
// refuses input too, so no card can be moved between the winning move and the last landing.
bool TableInput::AcceptsCardInput() const {
    return parts_.model && parts_.model->AcceptsInput() && !parts_.winPending &&
           IsLiveState(area_.Data().PlayState()) && !ITableProps::Get().IsBusy();
}

void TableInput::OnEveryBeforeMoveCard() {
    GameSessionData& d = area_.Data();
    // The saved end state is written only on the first move, while the play state is still
    // STARTED. The last line of this method sets PLAYING, so the test has to come before it.
    if (d.PlayState() == GamePlayState::STARTED) GamePrefsStore::SetLastGameState(GameEndState::START);
    area_.GetHintController().ResetOverTime();
    if (parts_.bottomMenuController) parts_.bottomMenuController->CloseMenu();
    d.SetPlayState(GamePlayState::PLAYING);
}

namespace {
void LogMove(bool moved, const char* kind, const TableCardView* card) {
    const char* area = card->positionStatus == CardAreaType::REVEALED ? "Up" : "Down";
    UIHooks::Get().Log("Move", {{"success", moved ? "True" : "False"}, {"type", kind}, {"area", area}});
}
}  // namespace

void TableInput::OnPlayerOperate() {
    // Runs its body once until operateStarted is cleared again. A call in a state that is not live
    // returns before the flag is set, so it does not use up the one start of the clock.
    if (parts_.operateStarted) return;
    if (!IsLiveState(area_.Data().PlayState())) return;
    parts_.operateStarted = true;
    if (parts_.topInfoController) parts_.topInfoController->OnOperateStart();
    UIHooks::Get().Log("NewGameStartTimer");
    const GameEndState last = GamePrefsStore::GetLastGameState();
    if (last == GameEndState::NOT_START || last == GameEndState::START) UIHooks::Get().Log("GameStartTimer");
}

void TableInput::OnCardClick(TableCardView* card) {
    if (!card || !AcceptsCardInput()) return;
    // Of the face-down cards only those of the stock react, by drawing; a tap on a face-down
    // column card ends here.
    if (card->isShowingBack) {
        if (card->positionStatus == CardAreaType::HINT) {
            RevealHintCard();
            UIHooks::Get().Log("OpenCard");
        }
        return;
    }
    const GameSessionData& d = area_.Data();
    // Only the last waste card is playable. With a waste of 5, 9, K a tap on the 9 is dropped
    // without a shake or a log entry.
    if (card->positionStatus == CardAreaType::REVEALED &&
        (d.WasteCards().empty() || !d.WasteCards().back()->IsEquals(card))) {
        return;
    }
    MoveRulesEngine& rules = area_.Rules();
    // Whether the card is covered is passed along, since a card with others on top of it brings a
    // run and not just itself.
    const MoveRecord target = rules.FindMoveForCard(card, rules.IsCoveredInTableau(card));
    if (!target.HasTarget()) {
        ShowCannotMoveShakeAnim(card);
        TableServices::Effects().OnEvent(TableEvent::Shake);
        LogMove(false, "Click", card);
        return;
    }
    // Ghosts go before the model changes, as they were placed for the layout that is about to end.
    area_.RemoveAllMoveHint();
    parts_.model->ApplyMove(card, target);
    if (target.positionStatus == CardAreaType::SOLITAIRE)
        TableServices::Effects().OnEvent(TableEvent::CardMoved);
    LogMove(true, "Click", card);
    AfterModelMove();
}

void TableInput::OnReleaseCard(TableCardView* card) {
    if (!card || card->isShowingBack) return;
    MoveRulesEngine& rules = area_.Rules();
    // The target is judged from where the card was let go, so it is looked up before OnDragRelease
    // or Drop can move the card.
    const MoveRecord target =
        TableLayout::FindDropTarget(rules, card, rules.IsCoveredInTableau(card), card->Position());
    // Drop is reached only when input is accepted; the gate also proves that the model exists.
    // Either refusal takes the same path, which releases the drag and logs a failed move.
    if (!AcceptsCardInput() || !parts_.model->Drop(card, target)) {
        card->OnDragRelease();
        TableServices::Effects().OnEvent(TableEvent::DragCardEnd);
        LogMove(false, "Drag", card);
        return;
    }
    TableServices::Effects().OnEvent(TableEvent::DragCardEnd);
    LogMove(true, "Drag", card);
    AfterModelMove();
}

void TableInput::ShowCannotMoveShakeAnim(TableCardView* card) {
    std::vector<CardView*> group{card};
    // A column card shakes together with the run it would carry; a card from another area shakes
    // alone.
    if (card->positionStatus == CardAreaType::SOLITAIRE) group = area_.Rules().GetMovingRun(card);
    for (CardView* c : group) {
        auto* v = static_cast<TableCardView*>(c);
        if (!v->HasTween()) {
            // A resting card is first set back on its stored position, so the shake starts from
            // there. A card in the middle of a tween is not repositioned, and kNoPosition means
            // there is nothing stored to return to.
            const engine::Vec2 home = v->GetOriginalPosition();
            if (!(home == TableCardView::kNoPosition)) v->SetPosition(home);
        }
        v->Shake();
    }
}

void TableInput::RevealHintCard() {
    if (!AcceptsCardInput()) return;
    TableServices::Effects().OnEvent(TableEvent::HintCardRevealed);
    area_.RemoveAllMoveHint();
    parts_.model->DrawStock();
    AfterModelMove();
}

void TableInput::ResetAllHintCard() {
    if (!AcceptsCardInput()) return;
    const GameSessionData& d = area_.Data();
    // The waste can be turned over only when the stock is used up and the waste holds something;
    // otherwise the press changes nothing.
    if (!d.StockCards().empty() || d.WasteCards().empty()) return;
    TableServices::Effects().OnEvent(TableEvent::ResetAllCards);
    area_.RemoveAllMoveHint();
    parts_.model->RecycleStock();
}

void TableInput::OnResetHintButton() {
    if (!AcceptsCardInput()) return;
    const GameSessionData& d = area_.Data();
    // Outside Vegas the press goes on to the recycle. In Vegas it does so only while
    // CanRecycleStock holds; after that the same button asks for a hint instead.
    if (!d.IsVegas() || d.CanRecycleStock()) {
        ResetAllHintCard();
    } else {
        area_.GetHintController().ShowHint(true, false);
    }
}

void TableInput::AfterModelMove() {
    // The model settles a win at once; the table then waits for the last card to land.
    if (parts_.model->IsWon() && area_.Data().PlayState() == GamePlayState::FINISHED) {
        bool landing = false;
        // One card that still has a tween and a move-end callback is enough to delay the win. With
        // none, no landing would come to report it, so the table is told at once.
        for (TableCardView* v : parts_.cards)
            landing = landing || (v->NeedMoveEndCallBack() && v->HasTween());
        if (landing) {
            parts_.winPending = true;
        } else {
            area_.OnAllCardCollected();
        }
    }
}

void TableInput::CheckManualCardMoveEnd() {
    if (parts_.winPending) {
        // Cleared before the table is told, so the win is reported once even if another move end
        // follows.
        parts_.winPending = false;
        area_.OnAllCardCollected();
        return;
    }
    if (area_.Data().PlayState() == GamePlayState::PLAYING && parts_.autoCompleteController)
        parts_.autoCompleteController->CheckAutoComplete();
}

void TableInput::UpdateResetHintBtnStatus() {
    if (!parts_.resetHintBtn || !parts_.model) return;
    const GameSessionData& d = area_.Data();
    // The button's tint is refreshed only while the stock is empty: a pale one if it may be
    // recycled, a dark red one if not.
    if (!d.StockCards().empty()) return;
    if (auto* img = parts_.resetHintBtn->GetComponent<engine::Image>()) {
        img->color = d.CanRecycleStock() ? engine::Color::FromRGBA8(255, 255, 255, 90)
                                         : engine::Color::FromRGBA8(120, 40, 40, 90);
    }
}

void TableInput::OnKeys() {
    if (!parts_.model) return;
    using engine::Input;
    using engine::Key;
    if (Input::GetKeyDown(Key::R)) {
        if (AcceptsCardInput()) area_.GetHintController().ShowHint(false, false);
    } else if (Input::GetKeyDown(Key::Q)) {
        if (parts_.undoController) parts_.undoController->UndoOperation();
    } else if (Input::GetKeyDown(Key::S)) {
        SavedGameManager::Instance().SaveCurrentGame();
    }
}

}  // namespace sol
