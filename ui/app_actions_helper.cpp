#include "ui/app_actions_helper.h"

#include <memory>
#include <string>

#include "core/game_define.h"
#include "core/prefs/game_prefs_store.h"
#include "core/services/core_services.h"
#include "engine/platform/settings.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/time/kpf_time_utils.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"

namespace sol::ui {

bool AppActionsHelper::TryShowRatePrompt(std::function<void()> continuation) {
    if (continuation) rateContinuation_ = std::move(continuation);
    if (!IsRatePromptDue()) return false;
    // The prompt counts as shown once it is on screen; a prompt that cannot open is asked again
    // after a later win, and the interrupted flow goes on as if it had closed.
    return UIViewManager::Instance().OpenOrFail(
        "UIRateView", std::make_shared<FromMsg>(OpenFromPage::Game), [this] { InvokeRateFinishedCallback(); },
        [this] { MarkRatePromptShown(); });
}

bool AppActionsHelper::IsRatePromptDue() const { return !HasRatePromptShown() && GetTotalWins() > 1; }

bool AppActionsHelper::HasRatePromptShown() const {
    return !engine::Settings::Instance().GetString(kRateFirstShowKey).empty();
}

void AppActionsHelper::MarkRatePromptShown() {
    auto& s = engine::Settings::Instance();
    s.SetString(kRateFirstShowKey, std::to_string(KPFTimeUtils::GetCurrentTimestamp().value));
}

int AppActionsHelper::GetTotalWins() {
    int total = 0;
    for (bool drawOne : {true, false})
        for (bool vegas : {false, true})
            total += GamePrefsStore::GetWinAmount({drawOne, vegas, GameModeType::traditional});
    return total + GamePrefsStore::GetWinAmount({true, false, GameModeType::stage});
}

void AppActionsHelper::InvokeRateFinishedCallback() {
    if (rateContinuation_) {
        auto keep = rateContinuation_;
        keep();
    }
}

void AppActionsHelper::SetStarClicked(int value) {
    engine::Settings::Instance().SetInt(kStarClickedKey, value);
}

void AppActionsHelper::OpenFeedbackFromSettings() {
    UIViewManager::Instance().Open("UIFeedbackView", std::make_shared<FromMsg>(OpenFromPage::Setting));
}

}  // namespace sol::ui

namespace sol {

bool GuideTipsHelper::IsGuideSwitchOn() const {
    return CoreServices::Config().GetInt("new_guidance_switch", 0) == 1;
}

bool GuideTipsHelper::TryShowUserGuideTips() {
    if (!KPFAppInfo::IsNewUser() || !IsGuideSwitchOn() || engine::Settings::Instance().HasKey(kShownKey))
        return false;
    // Marked only once on screen; a tip that cannot open lets the prompt queue go on.
    return UIViewManager::Instance().OpenOrFail(
        "UIGuidanceTipView", nullptr, [] { UIHooks::Get().ShowNextStartupPopup(); },
        [] {
            auto& s = engine::Settings::Instance();
            s.SetInt(kShownKey, 1);
            UIHooks::Get().Log("NewGuidanceAlertViewed");
        });
}

}  // namespace sol
