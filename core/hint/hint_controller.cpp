/*
 * Ticks, direct requests and end-of-move checks all lead to ShowHint, which searches the live
 * piles and then shows a hint or decides that no move is left. The searches run in a fixed order,
 * each relying on the failure of those before it: a plain move or draw, a run moved aside, a
 * foundation card taken back, then the deeper waste cards. They read the piles without changing
 * them. Two idle schedules with separate counters drive the automatic hints, and
 * UseNewUserHintRule picks between them on each tick.
 */
#include "core/hint/hint_controller.h"

#include <algorithm>

#include "core/cards/card_view.h"
#include "core/game_define.h"
#include "core/rules/move_rules_engine.h"
#include "core/services/core_services.h"
#include "foundation/log/kp_log.h"

namespace sol {

void HintController::Refresh() {
    if (UseNewUserHintRule()) ResetNewUserHints();
    timerRunning_ = true;
}

void HintController::OnTimerSecond() {
    if (!timerRunning_) return;
    if (UseNewUserHintRule()) {
        OnNewUserIdleSecond();
    } else {
        OnIdleSecond();
    }
}

bool HintController::UseNewUserHintRule() const {
    return CoreServices::PlayerData().IsNewUser() &&
           CoreServices::Config().GetInt("hint_logic_switch", 0) == 1;
}

bool HintController::IsUseNewNoMoreMoveRule() const {
    return CoreServices::Config().GetInt("dead_end_switch", 0) == 1;
}

// Under the new-user rule this restarts the whole schedule from its first burst, even one that had
// finished.
void HintController::ResetOverTime() {
    if (UseNewUserHintRule()) {
        ResetNewUserHints();
    } else {
        idleSeconds = 0;
    }
}

void HintController::RemoveAllMoveHint() { CoreServices::Table().RemoveAllMoveHint(); }

void HintController::ShowHint(bool isOnlyCheck, bool isAuto) {
    ITableService& table = CoreServices::Table();
    const GamePlayState state = Data().PlayState();
    // A check made while a view is open or a hint is showing is dropped, not queued, so a dead end
    // goes unreported until a later call gets through.
    if (!table.IsHintTemplateReady() || IsStopHint ||
        (state != GamePlayState::STARTED && state != GamePlayState::PLAYING) || table.IsShowingHint() ||
        !CoreServices::UI().IsNoViewOpen()) {
        return;
    }
    bool show = false;
    if (!isOnlyCheck) {
        // The new-user schedule must not be reset here: OnNewUserIdleSecond calls this method in
        // the middle of its counting, and a reset would zero the burst counters on each hint, so
        // limits above 1 would not be reached.
        if (!UseNewUserHintRule()) ResetOverTime();
        CoreServices::PlayerData().CountHint(isAuto);
        show = true;
    }
    const MoveRecord m = FindHintMove();
    if (m.HasTarget()) {
        if (show) table.ShowMoveHint(m, true);
        return;
    }
    if (FindUnblockingMove(show)) return;
    if (FindFoundationReturn(show)) return;
    const std::string checkText = isOnlyCheck ? "True" : "False";
    if (IsWasteStuck()) {
        KPLog::Log("Waring!! Waring!! No Card Can Move!!!!!!!!!!!!!!!!isOnlyCheck:" + checkText);
        DecideNoMoreMoves(isOnlyCheck, isAuto);
        return;
    }
    // The top waste card was already tried, so a card deeper down is the one with a move, and
    // reaching it takes a recycle. When none is left the report is made at once, for checks and
    // automatic hints too, without the test in DecideNoMoreMoves.
    if (Data().StockCards().empty() && Data().WasteCards().size() > 1) {
        if (!Data().CanRecycleStock()) {
            KPLog::Log("Waring!! Waring!! NoResetCount No Card Can Move!!!!!!!!!!!!!!!!isOnlyCheck:" +
                       checkText);
            ReportNoMoreMoves();
        } else if (show) {
            table.ShowRecycleHint();
        }
    }
}

MoveRecord HintController::FindHintMove() const {
    // Waste and stock hints run whatever the tableau holds: a tableau of face-down cards alone
    // must not hide a draw.
    MoveRecord r = FindTableauHint();
    if (r.HasTarget()) return r;
    r = FindWasteHint();
    if (r.HasTarget()) return r;
    return FindStockDrawHint();
}

// Takes the first useful move, going through each column from its top card, the last element, down
// to the first. In a column of face-down, 9, 8, a column move of the 8 is skipped because the 9 is
// face up; then the 9 is tried and brings the 8 along.
MoveRecord HintController::FindTableauHint() const {
    const MoveRulesEngine& rules = Rules();
    const auto& columns = Data().TableauColumns();
    for (const Pile& col : columns) {
        for (size_t i = col.size(); i-- > 0;) {
            CardView* card = col[i];
            if (card->isShowingBack) continue;
            const bool isTop = i + 1 == col.size();
            MoveRecord r = rules.FindMoveForCard(card, !isTop);
            if (!r.HasTarget()) continue;
            const bool toColumn = r.positionStatus == CardAreaType::SOLITAIRE;
            // A king at the bottom of its column gains nothing from another column.
            if (toColumn && card->card.rank == 13 && i == 0) continue;
            // Moving a card off a face-up card uncovers nothing.
            if (toColumn && i > 0 && !col[i - 1]->isShowingBack) continue;
            r.cardList.assign(col.begin() + static_cast<std::ptrdiff_t>(i), col.end());
            return r;
        }
    }
    return {};
}

MoveRecord HintController::FindWasteHint() const {
    const Pile& waste = Data().WasteCards();
    if (waste.empty()) return {};
    MoveRecord r = Rules().FindMoveForCard(waste.back(), false);
    if (r.HasTarget()) r.cardList.push_back(waste.back());
    return r;
}

MoveRecord HintController::FindStockDrawHint() const {
    const Pile& stock = Data().StockCards();
    if (stock.empty()) return {};
    MoveRecord r;
    r.type = OperationType::REVEAL_HINT_CARD;
    r.oldPositionStatus = CardAreaType::HINT;
    r.positionStatus = CardAreaType::HINT;
    r.cardList.push_back(stock.back());
    return r;
}

// The run starting at b needs a target, and c under it must be able to go to a foundation. In a
// column of face-down, 5, 4, the run is the 4 alone. FindTableauHint skips such column moves
// because they turn no card over, so this search covers them.
bool HintController::FindUnblockingMove(bool show, MoveRecord* found) const {
    const MoveRulesEngine& rules = Rules();
    for (const Pile& col : Data().TableauColumns()) {
        for (size_t i = col.size(); i-- > 1;) {
            CardView* b = col[i];
            CardView* c = col[i - 1];
            if (b->isShowingBack || c->isShowingBack) continue;
            MoveRecord rb = rules.FindMoveForCard(b, i + 1 != col.size());
            if (!rb.HasTarget()) continue;
            if (rules.FindMoveForCard(c, false).positionStatus != CardAreaType::RESULT) continue;
            rb.cardList.assign(col.begin() + static_cast<std::ptrdiff_t>(i), col.end());
            if (show) CoreServices::Table().ShowRunToColumnHint(rb);
            if (found) *found = std::move(rb);
            return true;
        }
    }
    return false;
}

// Treats the waste as the whole draw pile, as it is once the stock is empty. Drawing three at a
// time turns up every third card and then the last of a short group: 8 cards give indices 2, 5 and
// 7, while 6 give 2 and 5.
std::vector<size_t> HintController::ReachableWasteIndices() const {
    const size_t n = Data().WasteCards().size();
    std::vector<size_t> out;
    if (Data().IsDrawOne()) {
        for (size_t i = 0; i < n; ++i) out.push_back(i);
        return out;
    }
    for (size_t i = 2; i < n; i += 3) out.push_back(i);
    if (n % 3 != 0) out.push_back(n - 1);
    return out;
}

bool HintController::IsWasteStuck() const {
    // Cards left in the stock can still be drawn: never stuck.
    if (!Data().StockCards().empty()) return false;
    const Pile& waste = Data().WasteCards();
    if (waste.empty()) return true;
    for (size_t i : ReachableWasteIndices()) {
        if (Rules().FindMoveForCard(waste[i], false).HasTarget()) return false;
    }
    return true;
}

// A red 6 as base takes a black 5. needsRecycle matters for waste cards alone; column cards ignore
// it.
bool HintController::CanFollowOnto(const CardModel& base, const CardView* card, bool needsRecycle) const {
    if (card->isShowingBack || card->card.rank + 1 != base.rank || card->card.colour == base.colour)
        return false;
    if (card->positionStatus == CardAreaType::REVEALED) return !needsRecycle || Data().CanRecycleStock();
    const auto& columns = Data().TableauColumns();
    if (card->positionStatus != CardAreaType::SOLITAIRE || card->column < 0 ||
        card->column >= static_cast<int>(columns.size()))
        return false;
    const Pile& col = columns[static_cast<size_t>(card->column)];
    const auto at = std::find(col.begin(), col.end(), card);
    if (at == col.end()) return false;
    if (at == col.begin()) return true;  // its column empties
    const CardView* below = *(at - 1);
    if (below->isShowingBack) return true;
    // The card below goes home once uncovered (not one of the base's suit: its foundation
    // has just given the base up).
    return below->card.suit != base.suit &&
           Rules().FindMoveForCard(below, false).positionStatus == CardAreaType::RESULT;
}

// The first foundation top with both a column target and a follower wins. Followers are tested
// against base itself, since it would then be the top of the target column.
bool HintController::FindFoundationReturn(bool show, MoveRecord* found) const {
    const Pile& waste = Data().WasteCards();
    const std::vector<size_t> reachable = ReachableWasteIndices();
    for (const Pile& pile : Data().FoundationPiles()) {
        if (pile.empty()) continue;
        CardView* base = pile.back();
        MoveRecord r = Rules().FindTableauTarget(base);
        if (!r.HasTarget()) continue;
        bool follows = false;
        for (const Pile& col : Data().TableauColumns()) {
            for (const CardView* c : col) follows = follows || CanFollowOnto(base->card, c, false);
        }
        // The last waste card is in reach now; the others need a recycle first.
        for (size_t i : reachable)
            follows = follows || CanFollowOnto(base->card, waste[i], i + 1 != waste.size());
        if (!follows) continue;
        r.cardList.push_back(base);
        if (show) CoreServices::Table().ShowMoveHint(r, true);
        if (found) *found = std::move(r);
        return true;
    }
    return false;
}

// Under the dead_end_switch rule a check reports only when the counted moves exceed the limit: at
// the default of 3, a count of 3 stays silent and 4 reports. Otherwise the report is immediate,
// except that an automatic hint makes none.
void HintController::DecideNoMoreMoves(bool isOnlyCheck, bool isAuto) {
    if (!IsUseNewNoMoreMoveRule() || !isOnlyCheck) {
        if (!isAuto) ReportNoMoreMoves();
        return;
    }
    if (deadEndMoveCount > CoreServices::Config().GetInt("dead_end_step_num", 3)) {
        ReportNoMoreMoves();
        deadEndMoveCount = 0;
    }
}

void HintController::ReportNoMoreMoves() {
    deadEndMoveCount = 0;
    CoreServices::Table().OnGameNoMoreMove();
}

void HintController::OnIdleSecond() {
    if (!NeedOverTimeHint) return;
    ++idleSeconds;
    // ShowHint clears idleSeconds only after passing its own guard, so a blocked hint is tried
    // again on the next tick.
    if (idleSeconds >= GameDefine::AutoHintIdleSeconds) ShowHint(false, true);
}

void HintController::ReadNewUserRules() {
    if (newUserRulesRead_) return;
    newUserRulesRead_ = true;
    const IConfigValues& config = CoreServices::Config();
    hintRepeatTime = config.GetInt("hint_repeat_time", 1);
    if (hintRepeatTime < 2) hintRepeatTime = 1;
    hintTimeCount = config.GetInt("hint_time_count", 1);
    if (hintTimeCount < 1) hintTimeCount = 1;
    hintTimeRule = config.GetIntList("hint_time_rule", {});
}

// Past the end of the list the last wait repeats: with 5, 10, 20, index 1 gives 10 and index 7
// gives 20.
int32_t HintController::WaitForBurst(int32_t index) const {
    if (hintTimeRule.empty()) return 5;
    if (index < 0) index = 0;
    return index < static_cast<int32_t>(hintTimeRule.size()) ? hintTimeRule[static_cast<size_t>(index)]
                                                             : hintTimeRule.back();
}

void HintController::ResetNewUserHints() {
    guideIdleSeconds = 0;
    burstHintCount = 0;
    burstCount = 0;
    inRepeatBurst = false;
    guideFinished = false;
    // The rules must be loaded before WaitForBurst, which would otherwise find an empty list on
    // first use and answer 5.
    ReadNewUserRules();
    nextWaitSeconds = WaitForBurst(0);
}

// With one burst of 3 hints and a first wait of 5, hints fall on ticks 5, 7 and 9, and then
// guideFinished stops the schedule until a reset. Ticks with a view open are not counted.
void HintController::OnNewUserIdleSecond() {
    if (guideFinished || !CoreServices::UI().IsNoViewOpen()) return;
    ReadNewUserRules();
    ++guideIdleSeconds;
    if (!inRepeatBurst) {
        if (guideIdleSeconds >= nextWaitSeconds) {
            ShowHint(false, true);
            inRepeatBurst = true;
            ++burstHintCount;
            ++burstCount;
            nextWaitSeconds = WaitForBurst(burstCount);
            guideIdleSeconds = 0;
        }
    } else if (guideIdleSeconds % kBurstPeriodSeconds == 0) {
        ShowHint(false, true);
        guideIdleSeconds = 0;
        ++burstHintCount;
    }
    if (burstHintCount >= hintRepeatTime) {
        burstHintCount = 0;
        inRepeatBurst = false;
        if (burstCount >= hintTimeCount) guideFinished = true;
    }
}

}  // namespace sol
