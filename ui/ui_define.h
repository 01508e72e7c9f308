#pragma once
// The UI enumerations: every view's name (also its class and object name) with the resource id
// of its template, view states and effects, and the page and area kinds the events report.
#include <optional>
#include <string_view>

namespace sol {

enum class UIViewId : int {
    UIFailView = 81005,
    UINewGameView = 81006,
    UITransparentMaskView = 81007,
    UIUserGuideView = 81008,
    UIVictoryView = 81009,
    UISettingView = 81010,
    UIStatisticsChallengeView = 81012,
    UIStatisticsFreedomView = 81013,
    UIThemeView = 81014,
    UIPushWindowView = 81015,
    UIWinningView = 81016,
    UIWinningPage = 81017,
    UIAboutView = 81018,
    UILoginRewardView = 81029,
    UIGuidanceTipView = 81030,
    UIRateView = 81023,
    UIGivingPresentView = 81031,
    UIMagicBondUseDialog = 81032,
    UIMagicBondGetDialog = 81033,
    UIFlyAnimSkipView = 81034,
    UIRecordBreakView = 81035,
    UIFeedbackView = 81036,
    UIUpgradeView = 81037,
    UILoginRewardSpinView = 81039,
    UILoginRewardBoxView = 81040,
    UIShufflePropGetDialog = 81043,
    UIShufflePropUseDialog = 81044,
    UIMagicBondView = 81041,
    SignInView = 81046,
    UIInvestigationView = 81047,
    UIInvestigationWaitView = 81048,
    UIMessageBoxView = 81049,
    UIWinningDealView = 81055,
    UINewThemeView = 81056,
    UIThemeShowView = 81057,
    UIWhatsNewView = 81058,
    UIUpdateVersionTipView = 81059,
    UIStageView = 81060,
    UICheckNewDealView = 81061,
    UIStageWinningView1 = 81062,
    UIStageWinningView2 = 81063,
};

// The id of a view name; none for a name that is no view.
std::optional<UIViewId> UIViewIdFromName(std::string_view name);
// The name of a view id; empty for a value that is no view.
std::string_view UIViewIdName(UIViewId id);

enum class UIViewState : int { Loading = 0, Opening = 1, Opened = 2, Closing = 3, Closed = 4 };
enum class UIOpenEffect : int { Not = 0, FadeIn = 1, Custom = 2 };
enum class UICloseEffect : int { Not = 0, FadeOut = 1, Custom = 2 };
enum class OpenFromPage : int { Setting = 0, Game = 1 };

enum class LogPageName : int {
    login_splash = 0,
    game_mainpage = 1,
    interstitial_ads = 2,
    win_result = 3,
    nomove_page = 4,
    setting = 5,
    theme = 6,
    onboarding = 7,
    rate_alert = 8,
    feedback = 9,
    statistics = 10,
    investigation = 11,
    theme_detailpage = 12,
    challenge = 13,
};

enum class ClickAreaKind : int { Button1 = 0, Button2 = 1, Area = 2, Popup = 3, Button3 = 4 };
enum class MainAreaEntry : int { challenge = 0, freedom = 1, settings = 2, challenge_icon = 3 };

}  // namespace sol
