#pragma once
// The questionnaire: which questions are due, when one is offered after a win, and where the
// player goes once it is over. The first questionnaire (the initial rows) is asked again until
// the player opened it from the settings screen once; later ones take at most N unanswered
// questions until none is left.
#include <functional>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "core/game_define.h"
#include "foundation/singleton.h"
#include "ui/ui_define.h"

namespace sol {

class InvestigationController : public Singleton<InvestigationController> {
public:
    enum class InvestigationState : int { Investigating = 0, TodayInvestigated = 1, InvestigatedAll = 2 };
    enum class FromPage : int { Game = 0, Setting = 1 };

    // The table's new deal, when a questionnaire offered after a win ends without a callback.
    std::function<void(NewGameMode)> startNewGame;

    bool IsFeatureSwitchOn() const;
    // A win while the feature is on.
    void NoteWinningAmount();
    void RefreshInvestigationData();
    // Asked by the win pages at their close: a questionnaire is offered now.
    bool CheckInvestigationState();
    // From a win page (fromSetting false) the questionnaire always opens; from the settings screen
    // the wait view opens while nothing is due. A questionnaire that cannot open goes on at once.
    void OpenInvestigationView(bool fromSetting, NewGameMode nextGame, std::function<void()> onFinish);
    void OpenInvestigationView(OpenFromPage origin, NewGameMode nextGame, std::function<void()> onFinish) {
        OpenInvestigationView(origin == OpenFromPage::Setting, nextGame, std::move(onFinish));
    }
    // The "nothing due" slot of the end-of-game flow: true when a questionnaire took over (it
    // runs `onFinish`, or deals `nextGame`, when it ends).
    bool TryOfferAfterWin(NewGameMode nextGame, std::function<void()> onFinish);
    const std::vector<InvestigationModel>& GetCurrentInvestigationModel() const { return models_; }
    int GetInvestigationClickCount() const;
    void SetInvestigationClickCount(int count);
    void OnInvestigationFinish();
    NewGameMode NextGameType() const { return nextGameType_; }
    InvestigationState State() const { return state_; }
    bool HasNextInvestigationQuestion() const { return state_ != InvestigationState::InvestigatedAll; }
    bool CouldTodayShownInvestigation() const { return state_ == InvestigationState::Investigating; }

    // "yyyy-MM-dd" of the local day, the key of the day's mark.
    static std::string Today();

private:
    InvestigationState state_ = InvestigationState::InvestigatedAll;
    std::vector<InvestigationModel> models_;
    NewGameMode nextGameType_ = NewGameMode::Deal;
    std::function<void()> onFinish_;
};

}  // namespace sol
