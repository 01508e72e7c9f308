/*
 * Chooses the questions that are due from the config table and the player's saved answers, and
 * decides whether a win brings up the questionnaire. Checking and opening both rebuild models_ and
 * state_ first, so the views read current data. Opening also keeps the follow-up step, a callback
 * or a game mode, which OnInvestigationFinish later carries out.
 */
#include "ui/investigation_controller.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "config/quillon/kp_quillon.h"
#include "core/prefs/game_prefs_store.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kpf_time_utils.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"

namespace sol {

bool InvestigationController::IsFeatureSwitchOn() const {
    return KPQuillon::GameConfigIntValue("investigation_switch", 1) == 1;
}

void InvestigationController::NoteWinningAmount() {
    if (!IsFeatureSwitchOn()) return;
    // CheckInvestigationState compares this count for equality, so a win has to be noted once and
    // before the check; counting it twice could step over a configured number.
    GamePrefsStore::SetInvestigationWinningAmount(GamePrefsStore::GetInvestigationWinningAmount() + 1);
}

std::string InvestigationController::Today() {
    const KPDateTime now = KPFTimeUtils::GetCurrentDateTime();
    char text[16];
    // Zero padding keeps the key the same length for each day, for example 2024-03-07.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.Year(), now.Month(), now.Day());
    return text;
}

void InvestigationController::RefreshInvestigationData() {
    models_.clear();
    std::vector<InvestigationModel> questions;
    for (auto& row : KPQuillon::GetTableList<InvestigationModel>())
        if (row.type == -1) questions.push_back(std::move(row));
    // The limit below cuts the list short, so sorting by id makes the lowest ids come first
    // whatever order the table has.
    std::sort(questions.begin(), questions.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    // Until something is submitted the initial questions go first, and the day's mark is not
    // looked at. A table without initial rows falls through to the later questions.
    if (GamePrefsStore::GetInvestigatedSubmitCount() == 0) {
        for (const auto& q : questions)
            if (q.isInitial == 1) models_.push_back(q);
        if (!models_.empty()) {
            state_ = InvestigationState::Investigating;
            return;
        }
    }
    // With a limit of 5 and 8 unanswered later questions, the first 5 by id are taken; once those
    // are clicked, the next refresh yields the other 3.
    const int most = KPQuillon::GameConfigIntValue("investigation_question_num", 5);
    for (const auto& q : questions) {
        if (static_cast<int>(models_.size()) >= most) break;
        if (q.isInitial == 0 && !GamePrefsStore::IsInvestigationQuestionClicked(q.id)) models_.push_back(q);
    }
    // An empty list outranks the day's mark: with no question left, the date no longer matters.
    if (models_.empty()) state_ = InvestigationState::InvestigatedAll;
    else
        state_ = GamePrefsStore::IsInvestigationDate(Today()) ? InvestigationState::TodayInvestigated
                                                              : InvestigationState::Investigating;
}

bool InvestigationController::CheckInvestigationState() {
    if (!IsFeatureSwitchOn() || KPQuillon::GameConfigIntValue("investigation_alert_switch", 1) == 0)
        return false;
    const int wins = GamePrefsStore::GetInvestigationWinningAmount();
    int found = 0;
    // The match is exact: with the default numbers, win 20 finds an entry and win 21 does not.
    for (int n : KPQuillon::GameConfigIntArrayValue("investigation_alert_num", {10, 20, 30})) {
        if (n == wins) {
            found = n;
            break;
        }
    }
    RefreshInvestigationData();
    // TodayInvestigated passes as well, so a questionnaire already done today does not hold back
    // an offer after a win.
    return found != 0 && state_ != InvestigationState::InvestigatedAll;
}

void InvestigationController::OpenInvestigationView(bool fromSetting, NewGameMode nextGame,
                                                    std::function<void()> onFinish) {
    if (!IsFeatureSwitchOn()) return;
    RefreshInvestigationData();
    // None names no game to deal, so Deal takes its place.
    nextGameType_ = nextGame == NewGameMode::None ? NewGameMode::Deal : nextGame;
    // Stored before the view is opened, because a failed opening goes straight to
    // OnInvestigationFinish, which reads it.
    onFinish_ = std::move(onFinish);
    const auto from = fromSetting ? FromPage::Setting : FromPage::Game;
    auto msg = std::make_shared<SingleValueEventData>(static_cast<int>(from));
    if (fromSetting) {
        const char* view =
            state_ == InvestigationState::Investigating ? "UIInvestigationView" : "UIInvestigationWaitView";
        UIViewManager::Instance().Open(view, msg);
        return;
    }
    // After a win the next game must come whatever happens to the view.
    auto failed = [this] {
        KPLog::LogWarning("questionnaire: the view cannot open, the next game goes on");
        OnInvestigationFinish();
    };
    if (!UIViewManager::Instance().OpenOrFail("UIInvestigationView", msg, failed)) failed();
}

// On false `onFinish` has not been kept or run, so the caller goes on by itself.
bool InvestigationController::TryOfferAfterWin(NewGameMode nextGame, std::function<void()> onFinish) {
    if (!CheckInvestigationState()) return false;
    OpenInvestigationView(false, nextGame, std::move(onFinish));
    return true;
}

int InvestigationController::GetInvestigationClickCount() const {
    return GamePrefsStore::GetInvestigatedSubmitCount();
}

void InvestigationController::SetInvestigationClickCount(int count) {
    GamePrefsStore::SetInvestigatedSubmitCount(count);
}

void InvestigationController::OnInvestigationFinish() {
    if (onFinish_) {
        // The member is emptied before the call, because the callback may open another
        // questionnaire and store a new one, which clearing afterwards would wipe out. It also
        // makes each callback run once.
        auto finish = std::move(onFinish_);
        onFinish_ = nullptr;
        finish();
        return;
    }
    // Reached only without a callback: the stored mode is dealt through the hook, if one is set.
    if (startNewGame) startNewGame(nextGameType_);
}

}  // namespace sol
