#include "core/autocomplete/auto_complete_mover.h"

#include "core/cards/card_view.h"
#include "core/rules/move_rules_engine.h"
#include "core/table_model/game_table_model.h"

namespace sol {

bool AutoCompleteSolverBase::Tick() {
    GameSessionData& data = controller_.Data();
    bool full = true;
    for (const Pile& f : data.FoundationPiles()) full = full && f.size() >= 13;
    if (data.PlayState() == GamePlayState::AUTO_COMPLETE && !full) {
        stalled_ = !Step();
        return false;
    }
    return controller_.CheckIsFinished();
}

bool AutoCompleteMover::Step() {
    GameTableModel& table = Controller();
    GameSessionData& data = table.Data();
    const MoveRulesEngine& rules = table.Rules();

    for (const Pile& col : data.TableauColumns()) {
        if (col.empty()) continue;
        MoveRecord r = rules.FindMoveForCard(col.back(), false);
        if (r.positionStatus == CardAreaType::RESULT) {
            SendCard(col.back(), std::move(r));
            return true;
        }
    }
    // A deeper card of the waste or the stock is first made the top of its list.
    for (Pile* pile : {&data.WasteCards(), &data.StockCards()}) {
        for (size_t i = 0; i < pile->size(); ++i) {
            CardView* card = (*pile)[i];
            MoveRecord r = rules.FindMoveForCard(card, false);
            if (r.positionStatus != CardAreaType::RESULT) continue;
            if (pile->size() > 1) {
                pile->erase(pile->begin() + static_cast<std::ptrdiff_t>(i));
                pile->push_back(card);
            }
            SendCard(card, std::move(r));
            return true;
        }
    }
    // Only when no card can go home: a run moves to free the card below it. Checking every home
    // move first makes each step of an offered run send one card home, so it ends within the
    // cards left.
    for (const Pile& col : data.TableauColumns()) {
        for (size_t i = col.size(); i-- > 1;) {
            CardView* a = col[i];
            CardView* b = col[i - 1];
            MoveRecord r = rules.FindMoveForCard(a, i + 1 != col.size());
            if (!r.HasTarget()) continue;
            if (rules.FindMoveForCard(b, false).positionStatus != CardAreaType::RESULT) continue;
            SendCard(a, std::move(r));
            return true;
        }
    }
    return false;
}

void AutoCompleteMover::SendCard(CardView* card, MoveRecord record) {
    card->SetRootParentTop();
    if (card->isShowingBack) card->ShowFront();
    if (record.positionStatus == CardAreaType::SOLITAIRE) {
        Controller().MoveToSolitaireArea(card, std::move(record));
    } else if (record.positionStatus == CardAreaType::RESULT) {
        card->SetNeedMoveEndCallBack(true);
        Controller().MoveToResultArea(card, std::move(record));
    }
}

}  // namespace sol
