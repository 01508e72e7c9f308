/*
 * Translates between view names and ids by scanning one compile-time table, so both directions
 * agree. An enumerator without a row here is unknown to both functions, so a new view needs its
 * row as well as its id.
 */
#include "ui/ui_define.h"

#include <array>
#include <utility>

namespace sol {
namespace {

// Name and id come from the same token and cannot drift apart: SOL_VIEW(UIRateView) gives
// "UIRateView" paired with 81023.
#define SOL_VIEW(name) \
    std::pair<std::string_view, UIViewId> { #name, UIViewId::name }
// Declaration order, which is not the numeric order.
constexpr std::array kViews = {
    SOL_VIEW(UIFailView),
    SOL_VIEW(UINewGameView),
    SOL_VIEW(UITransparentMaskView),
    SOL_VIEW(UIUserGuideView),
    SOL_VIEW(UIVictoryView),
    SOL_VIEW(UISettingView),
    SOL_VIEW(UIStatisticsChallengeView),
    SOL_VIEW(UIStatisticsFreedomView),
    SOL_VIEW(UIThemeView),
    SOL_VIEW(UIPushWindowView),
    SOL_VIEW(UIWinningView),
    SOL_VIEW(UIWinningPage),
    SOL_VIEW(UIAboutView),
    SOL_VIEW(UILoginRewardView),
    SOL_VIEW(UIGuidanceTipView),
    SOL_VIEW(UIRateView),
    SOL_VIEW(UIGivingPresentView),
    SOL_VIEW(UIMagicBondUseDialog),
    SOL_VIEW(UIMagicBondGetDialog),
    SOL_VIEW(UIFlyAnimSkipView),
    SOL_VIEW(UIRecordBreakView),
    SOL_VIEW(UIFeedbackView),
    SOL_VIEW(UIUpgradeView),
    SOL_VIEW(UILoginRewardSpinView),
    SOL_VIEW(UILoginRewardBoxView),
    SOL_VIEW(UIShufflePropGetDialog),
    SOL_VIEW(UIShufflePropUseDialog),
    SOL_VIEW(UIMagicBondView),
    SOL_VIEW(SignInView),
    SOL_VIEW(UIInvestigationView),
    SOL_VIEW(UIInvestigationWaitView),
    SOL_VIEW(UIMessageBoxView),
    SOL_VIEW(UIWinningDealView),
    SOL_VIEW(UINewThemeView),
    SOL_VIEW(UIThemeShowView),
    SOL_VIEW(UIWhatsNewView),
    SOL_VIEW(UIUpdateVersionTipView),
    SOL_VIEW(UIStageView),
    SOL_VIEW(UICheckNewDealView),
    SOL_VIEW(UIStageWinningView1),
    SOL_VIEW(UIStageWinningView2),
};
#undef SOL_VIEW

}  // namespace

// The match is exact, including case: "UIRateView" gives 81023, "uirateview" gives none.
std::optional<UIViewId> UIViewIdFromName(std::string_view name) {
    for (const auto& [n, id] : kViews)
        if (n == name) return id;
    return std::nullopt;
}

// The result points into a string literal and stays valid for the whole run. A number without a
// row, such as 81011, gives an empty view.
std::string_view UIViewIdName(UIViewId id) {
    for (const auto& [n, v] : kViews)
        if (v == id) return n;
    return {};
}

}  // namespace sol
