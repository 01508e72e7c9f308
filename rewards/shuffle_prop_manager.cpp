/*
 * Runs one shuffle of the hidden cards from the check to the end of its animation. Use re-deals
 * the card data at once, takes one from the count, stops the hints and starts the animation;
 * OnShuffleEnd releases the table and saves the game. busy_ and run_ tie the two together, since
 * the end can be reported by the animation, by a timer or by a table reset. Init has to come
 * first, because without a table Use returns false.
 */
#include "rewards/shuffle_prop_manager.h"

#include <algorithm>
#include <memory>

#include "core/player/saved_game_manager.h"
#include "core/services/core_random.h"
#include "core/services/core_services.h"
#include "engine/routines/timers.h"
#include "foundation/log/kp_log.h"
#include "rewards/game_front_prop_ui_controller.h"
#include "rewards/prop_rewarded_video.h"
#include "table/game_area_controller.h"
#include "table/modes/game_mode_prefs.h"
#include "table/shuffle_animation.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

// Finds the pile from the card's own status and column, so these must agree with where the card
// lies. A column outside the tableau gives null.
Pile* PileOf(GameSessionData& d, const CardView* c) {
    switch (c->positionStatus) {
        case CardAreaType::HINT:
            return &d.StockCards();
        case CardAreaType::REVEALED:
            return &d.WasteCards();
        case CardAreaType::SOLITAIRE:
            if (c->column >= 0 && c->column < static_cast<int>(d.TableauColumns().size()))
                return &d.TableauColumns()[static_cast<size_t>(c->column)];
            return nullptr;
        default:
            return nullptr;
    }
}

const char* PileName(CardAreaType area) {
    switch (area) {
        case CardAreaType::HINT:
            return "Hint";
        case CardAreaType::REVEALED:
            return "Reveal";
        default:
            return "Solitaire";
    }
}

}  // namespace

// The key texts are looked up exactly as spelled here; changing a letter would read another
// setting or lose sight of a stored count.
ShufflePropManager::ShufflePropManager()
    : item_({4, "shuffe_switch", "shuffe_default_num", "prefs_key_shuffle_prop_num",
             "IsAddDefaultShufflePropCount"}) {}

void ShufflePropManager::Init(GameAreaController* table) {
    table_ = engine::Ref<GameAreaController>(table);
    PropRewardedVideo::Watch(PropKind::Shuffle);
    item_.SetUpCount();
    // The bottom menu showed its count before the default was granted.
    RefreshCount();
}

// Worked out anew on each call. A configured text other than "tab" or "board" makes both
// IsEntryOnTab and IsEntryOnBoard false.
std::string ShufflePropManager::GetEntryPosition() const {
    if (GameModePrefs::Instance().IsChallengeMode()) return "board";
    return CoreServices::Config().GetString("shuffe_enter_postion", "tab");
}

void ShufflePropManager::RefreshCount() { GameFrontPropUIController::Instance().RefreshShufflePropCount(); }

void ShufflePropManager::OpenDialog(ShufflePropDialogOrigin origin,
                                    UIViewManager::OpenFailedHandler onFailed) {
    if (GetCount() < 1) {
        OpenGetDialog(origin, std::move(onFailed));
    } else {
        OpenUseDialog(origin, std::move(onFailed));
    }
}

void ShufflePropManager::OpenGetDialog(ShufflePropDialogOrigin origin,
                                       UIViewManager::OpenFailedHandler onFailed) {
    UIViewManager::Instance().Open(std::string(UIViewIdName(UIViewId::UIShufflePropGetDialog)),
                                   std::make_shared<ShufflePropDialogMsg>(origin), std::move(onFailed));
}

void ShufflePropManager::OpenUseDialog(ShufflePropDialogOrigin origin,
                                       UIViewManager::OpenFailedHandler onFailed) {
    UIViewManager::Instance().Open(std::string(UIViewIdName(UIViewId::UIShufflePropUseDialog)),
                                   std::make_shared<ShufflePropDialogMsg>(origin), std::move(onFailed));
}

bool ShufflePropManager::CanShuffle() const {
    const GameAreaController* t = Table();
    return t && CanShuffle(t->Data());
}

// One hidden tableau card and one in the stock are enough (1 + 1 = 2); 20 in the stock with none
// in the tableau are not.
bool ShufflePropManager::CanShuffle(const GameSessionData& d) {
    const int tableau = d.CountFaceDownTableauCards();
    return tableau >= 1 && tableau + d.CountFaceDownStockCards() >= 2;
}

void ShufflePropManager::SwapCards(GameSessionData& d, CardView* a, CardView* b) {
    if (a == b) return;
    Pile* pa = PileOf(d, a);
    Pile* pb = PileOf(d, b);
    if (!pa || !pb) return;
    auto ia = std::find(pa->begin(), pa->end(), a);
    auto ib = std::find(pb->begin(), pb->end(), b);
    // The checks come before the first write, so a card that is not in its pile leaves both piles
    // as they were.
    if (ia == pa->end() || ib == pb->end()) return;
    // The pointers trade places and then the position fields follow, so that PileOf still finds
    // both cards.
    std::iter_swap(ia, ib);
    std::swap(a->positionStatus, b->positionStatus);
    std::swap(a->column, b->column);
    std::swap(a->row, b->row);
}

void ShufflePropManager::Reshuffle(GameSessionData& d) {
    std::vector<CardView*> pool(d.StockCards().begin(), d.StockCards().end());
    pool.insert(pool.end(), d.WasteCards().begin(), d.WasteCards().end());
    for (const Pile& col : d.TableauColumns())
        for (CardView* c : col)
            if (c->isShowingBack) pool.push_back(c);
    if (pool.size() < 2) return;
    // A random order of two cards would leave them in place half the time, so they are simply
    // swapped.
    if (pool.size() == 2) {
        SwapCards(d, pool[0], pool[1]);
    } else {
        // Card order[i] goes to the place pool[i] had. (Swapping pool[i] with order[i] one after
        // the other, wherever they lie by then, reaches only some orders and not evenly.)
        struct Place {
            Pile* pile;
            size_t index;
            CardAreaType area;
            int32_t column, row;
        };
        // The places are noted before a card moves, because the last loop overwrites the piles and
        // fields they are read from.
        std::vector<Place> places;
        places.reserve(pool.size());
        for (CardView* c : pool) {
            Pile* p = PileOf(d, c);
            places.push_back({p, static_cast<size_t>(std::find(p->begin(), p->end(), c) - p->begin()),
                              c->positionStatus, c->column, c->row});
        }
        std::vector<CardView*> order = pool;
        // Fisher-Yates from the end: with four cards i runs 3, 2, 1, and the card at i is swapped
        // with one at 0 to i.
        for (size_t i = order.size(); i-- > 1;)
            std::swap(order[i], order[static_cast<size_t>(CoreRandom::NextInt(static_cast<int>(i) + 1))]);
        for (size_t i = 0; i < places.size(); ++i) {
            const Place& at = places[i];
            CardView* c = order[i];
            (*at.pile)[at.index] = c;
            c->positionStatus = at.area;
            c->column = at.column;
            c->row = at.row;
        }
    }
    // Faces follow the new place: a card dealt into the waste turns up, one that left it turns
    // down.
    for (CardView* c : pool) {
        if (c->positionStatus == CardAreaType::REVEALED) {
            c->ShowFront();
        } else {
            c->ShowBack();
        }
    }
    d.ClearMoveHistory();
}

bool ShufflePropManager::Use() {
    GameAreaController* t = Table();
    if (busy_ || !t || !t->AcceptsCardInput() || !CanShuffle(t->Data())) return false;
    KPLog::Log("ShufflePropManager.Use");
    t->RemoveAllMoveHint();
    Reshuffle(t->Data());
    for (CardView* c : ShuffleAnimation::AnimationList(t->Data())) {
        if (auto* v = dynamic_cast<TableCardView*>(c)) v->node()->SetName(PileName(c->positionStatus));
    }
    // Paid before the animation, so a shuffle that is cut short still costs one.
    Consume();
    RefreshCount();
    t->GetHintController().IsStopHint = true;
    // Set, like run_, before Play, since OnShuffleEnd ignores an end while busy_ is false or the
    // number differs.
    busy_ = true;
    if (IsEntryOnBoard()) GameFrontPropUIController::Instance().SetShufflePropVisible(false);
    const int run = ++run_;
    const int cards = static_cast<int>(ShuffleAnimation::AnimationList(t->Data()).size());
    ShuffleAnimation::Play(*t, [run] { ShufflePropManager::Instance().OnShuffleEnd(run); });
    // Tweens killed on the way (a new deal, a restore) never report: the table is held no longer
    // than the animation lasts.
    engine::Timers::After(t->ownerId(), ShuffleAnimation::Duration(cards) + 0.5,
                          [run] { ShufflePropManager::Instance().OnShuffleEnd(run); });
    return true;
}

// Animation and timer report the same number, and the first to arrive does the work. If run 1's
// timer fires during run 2, then 1 != 2 and run 2 goes on.
void ShufflePropManager::OnShuffleEnd(int run) {
    if (!busy_ || run != run_) return;
    busy_ = false;
    // The table may be gone by now; the entry and the save are still handled without it.
    if (GameAreaController* t = Table()) {
        t->GetHintController().IsStopHint = false;
        t->ResetOvertimeHint();
        t->UpdateResetHintBtnStatus();
    }
    if (IsEntryOnBoard()) GameFrontPropUIController::Instance().SetShufflePropVisible(true);
    // A restore after a kill finds the cards where the shuffle put them.
    SavedGameManager::Instance().SaveCurrentGame();
}

void ShufflePropManager::Replay() {
    if (GameAreaController* t = Table()) t->StartNewGame(NewGameMode::Replay, false);
}

}  // namespace sol
