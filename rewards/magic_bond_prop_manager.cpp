/*
 * Searches the tableau for a face-down card with a useful new spot, and opens the views around
 * that action. Three searches run in a fixed order and the first hit decides; a dry run takes the
 * same path and stops just before the change. A real move goes through Place, which keeps each
 * card's stored column and row equal to its position in the piles, and the searches rely on those
 * numbers. The methods bound to the table add input checks, redraw and save around the searches on
 * plain data.
 */
#include "rewards/magic_bond_prop_manager.h"

#include <algorithm>
#include <memory>

#include "core/player/saved_game_manager.h"
#include "foundation/log/kp_log.h"
#include "rewards/game_front_prop_ui_controller.h"
#include "rewards/prop_rewarded_video.h"
#include "table/game_area_controller.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

// `follower` may lie on `card`: one rank lower, the other colour.
bool MayFollow(const CardView* follower, const CardView* card) {
    // A null on either side means no. A 6 may lie on a 7 of the other colour, since 7 == 6 + 1.
    return follower && card && card->card.rank == follower->card.rank + 1 &&
           card->card.colour != follower->card.colour;
}

// Taking out or inserting one card shifts those after it, so Place runs this after each change.
void Renumber(GameSessionData& d) {
    auto& cols = d.TableauColumns();
    for (size_t c = 0; c < cols.size(); ++c)
        for (size_t r = 0; r < cols[c].size(); ++r) {
            cols[c][r]->positionStatus = CardAreaType::SOLITAIRE;
            cols[c][r]->column = static_cast<int32_t>(c);
            cols[c][r]->row = static_cast<int32_t>(r);
        }
}

// Takes f out of its column (the cards above close the gap), puts it face up at (column, row)
// and records the move.
bool Place(GameSessionData& d, CardView* f, int column, int row) {
    // Row and column are recorded first, because Renumber overwrites them on the card. f->column
    // must name the pile that holds f, as the erase looks only there.
    MoveRecord record;
    record.type = OperationType::MAGIC_OPERATE_CARD;
    record.rowIndex = f->row;
    record.oldColumnIndex = f->column;
    record.cardList = {f};
    auto& cols = d.TableauColumns();
    Pile& from = cols[static_cast<size_t>(f->column)];
    from.erase(std::find(from.begin(), from.end(), f));
    Pile& to = cols[static_cast<size_t>(column)];
    // row counts positions after f has left its old pile; a row past the end appends.
    to.insert(to.begin() + std::clamp<std::ptrdiff_t>(row, 0, static_cast<std::ptrdiff_t>(to.size())), f);
    Renumber(d);
    f->ShowFront();
    f->SetNeedMoveEndCallBack(true);
    d.AddMoveRecord(std::move(record));
    return true;
}

}  // namespace

MagicBondPropManager::MagicBondPropManager()
    : item_({3, "magic_card_switch", "magic_card_default_num", "prefs_key_magic_bond_num",
             "IsAddDefaultMagicBondPropCount"}) {}

void MagicBondPropManager::Init(GameAreaController* table) {
    table_ = engine::Ref<GameAreaController>(table);
    PropRewardedVideo::Watch(PropKind::MagicBond);
    item_.SetUpCount();
    RefreshCountDisplay();
}

void MagicBondPropManager::RefreshCountDisplay() {
    GameFrontPropUIController::Instance().RefreshMagicBondCount();
}

void MagicBondPropManager::OpenDialog(MagicBondViewSource origin, UIViewManager::OpenFailedHandler onFailed) {
    if (GetCount() < 1) {
        OpenGetDialog(origin, std::move(onFailed));
    } else {
        OpenUseDialog(origin, std::move(onFailed));
    }
}

void MagicBondPropManager::OpenGetDialog(MagicBondViewSource origin,
                                         UIViewManager::OpenFailedHandler onFailed) {
    UIViewManager::Instance().Open(std::string(UIViewIdName(UIViewId::UIMagicBondGetDialog)),
                                   std::make_shared<MagicBondViewMsg>(origin), std::move(onFailed));
}

void MagicBondPropManager::OpenUseDialog(MagicBondViewSource origin,
                                         UIViewManager::OpenFailedHandler onFailed) {
    UIViewManager::Instance().Open(std::string(UIViewIdName(UIViewId::UIMagicBondUseDialog)),
                                   std::make_shared<MagicBondViewMsg>(origin), std::move(onFailed));
}

void MagicBondPropManager::OpenMagicBondView() {
    UIViewManager::Instance().Open(std::string(UIViewIdName(UIViewId::UIMagicBondView)));
}

bool MagicBondPropManager::CanUse() const {
    GameAreaController* t = Table();
    return t && t->AcceptsCardInput() && CanUse(t->Data());
}

// Hints are cleared before the search, so they go even when no move is found. The save comes last,
// when the data holds the moved card. The prop's count is not touched here; Consume is a separate
// call.
bool MagicBondPropManager::Use() {
    GameAreaController* t = Table();
    if (!t || !t->AcceptsCardInput()) return false;
    t->RemoveAllMoveHint();
    if (!Use(t->Data())) return false;
    KPLog::Log("MagicBondPropManager.Use");
    t->OnEveryBeforeMoveCard();
    t->PlaceAllCards(true);
    t->ResetOvertimeHint();
    SavedGameManager::Instance().SaveCurrentGame();
    return true;
}

void MagicBondPropManager::Replay() {
    if (GameAreaController* t = Table()) t->StartNewGame(NewGameMode::Replay, false);
}

// Tries the same searches in the same order as Use, so a yes here means Use will find a move on
// unchanged data.
bool MagicBondPropManager::CanUse(GameSessionData& d) {
    return MoveToEmptyColumn(d, true) || MoveOntoColumnTop(d, true) || InsertUnderFaceUpCard(d, true);
}

bool MagicBondPropManager::Use(GameSessionData& d) {
    return MoveToEmptyColumn(d, false) || MoveOntoColumnTop(d, false) || InsertUnderFaceUpCard(d, false);
}

bool MagicBondPropManager::MoveToEmptyColumn(GameSessionData& d, bool dryRun) {
    const auto& cols = d.TableauColumns();
    int target = -1;
    // Scans from the right: with columns 2 and 5 empty, the target is 5.
    for (int c = static_cast<int>(cols.size()) - 1; c >= 0 && target < 0; --c)
        if (cols[static_cast<size_t>(c)].empty()) target = c;
    if (target < 0) return false;
    // Rank and colour do not matter here; the first face-down card wins, by column from the left,
    // then from row 0.
    for (const Pile& col : cols)
        for (CardView* f : col)
            if (f->isShowingBack) return dryRun || Place(d, f, target, 0);
    return false;
}

bool MagicBondPropManager::MoveOntoColumnTop(GameSessionData& d, bool dryRun) {
    const auto& cols = d.TableauColumns();
    for (size_t tc = 0; tc < cols.size(); ++tc) {
        if (cols[tc].empty() || cols[tc].back()->isShowingBack) continue;
        const CardView* top = cols[tc].back();
        for (const Pile& col : cols)
            for (CardView* f : col) {
                if (!f->isShowingBack || !MayFollow(f, top)) continue;
                if (dryRun) return true;
                // The column's count after f left it, when f lay in it.
                const int row =
                    static_cast<int>(cols[tc].size()) - (f->column == static_cast<int>(tc) ? 1 : 0);
                // With five cards in the column, f from elsewhere goes to row 5, while f from the
                // column itself goes to row 4. Returning at once matters, as Place changes the
                // piles being looped over.
                return Place(d, f, static_cast<int>(tc), row);
            }
    }
    return false;
}

bool MagicBondPropManager::InsertUnderFaceUpCard(GameSessionData& d, bool dryRun) {
    const auto& cols = d.TableauColumns();
    for (const Pile& ucol : cols) {
        for (size_t ur = 0; ur < ucol.size(); ++ur) {
            CardView* u = ucol[ur];
            if (u->isShowingBack) continue;
            const CardView* below = ur > 0 ? ucol[ur - 1] : nullptr;
            for (const Pile& col : cols)
                for (CardView* f : col) {
                    // The roles are reversed here: f will be covered by u, so a face-down 8 can go
                    // under a face-up 7.
                    if (!f->isShowingBack || !MayFollow(u, f)) continue;
                    // A face-up card beneath must accept f too, or the sequence would break; a
                    // face-down one or none sets no condition.
                    if (below && !below->isShowingBack && !MayFollow(f, below)) continue;
                    if (dryRun) return true;
                    // U's row once f is out of the way: one less when f lay below it in its column.
                    const int row = u->row - (f->column == u->column && f->row < u->row ? 1 : 0);
                    // With u at row 4 and f at row 2 of the same column, u drops to 3, f goes in
                    // at 3 and u is back at 4.
                    return Place(d, f, u->column, row);
                }
        }
    }
    return false;
}

}  // namespace sol
