#pragma once
// The rate prompt and the store and feedback entries, on top of the views. The store page
// itself is the foundation's AppActionsHelper; this class adds what needs the view manager.
#include <functional>

#include "foundation/game/app_actions_helper.h"
#include "foundation/singleton.h"

namespace sol::ui {

class AppActionsHelper : public sol::AppActionsHelper, public Singleton<AppActionsHelper> {
public:
    static constexpr const char* kRateFirstShowKey = "pref_key_rate_first_show";
    static constexpr const char* kStarClickedKey = "IsStarClicked";

    // Keeps the continuation when given (also when no prompt follows); opens the rate view when
    // the prompt is due and answers whether it did.
    bool TryShowRatePrompt(std::function<void()> continuation = {});
    bool IsRatePromptDue() const;
    bool HasRatePromptShown() const;
    void MarkRatePromptShown();
    static int GetTotalWins();
    // Runs the kept continuation; it stays kept.
    void InvokeRateFinishedCallback();
    void SetStarClicked(int value);
    void OpenFeedbackFromSettings();

private:
    std::function<void()> rateContinuation_;
};

}  // namespace sol::ui

namespace sol {

class GuideTipsHelper : public Singleton<GuideTipsHelper> {
public:
    static constexpr const char* kShownKey = "prefs_key_user_guide_tips_shown";
    bool IsGuideSwitchOn() const;
    // Opens the guidance tip once for a new player when the remote switch is on.
    bool TryShowUserGuideTips();
};

}  // namespace sol
