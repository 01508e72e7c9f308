/*
 * Connects the UI to the engine and to the core services. RegisterUIComponents ties component
 * names to C++ types and, where a type has template properties, to a function that copies them
 * from JSON into the component. RegisterUIServices does that first and then installs the service
 * through which the core opens views by name. Properties are applied later, when a template is
 * built, so the readers must not depend on anything local to the registration.
 */
#include "ui/ui_registration.h"

#include <algorithm>
#include <memory>

#include "core/services/core_services.h"
#include "engine/prefab/prefab.h"
#include "engine/prefab/ui_prefab_types.h"
#include "engine/scene/component_registry.h"
#include "ui/localization/localization_base.h"
#include "ui/loading_mgr.h"
#include "ui/ui_fade_in_out_animation.h"
#include "ui/ui_view_manager.h"
#include "ui/views/ui_fly_anim_skip_view.h"
#include "ui/views/ui_game_end_prompts.h"
#include "ui/views/ui_message_box_view.h"
#include "ui/views/ui_about_view.h"
#include "ui/views/ui_feedback_view.h"
#include "ui/views/ui_investigation_views.h"
#include "ui/views/ui_rate_view.h"
#include "ui/views/ui_notice_views.h"
#include "ui/views/ui_setting_view.h"
#include "ui/views/ui_statistics_views.h"
#include "ui/views/ui_user_guide_view.h"
#include "ui/views/ui_push_window_view.h"
#include "ui/views/ui_small_views.h"
#include "ui/views/ui_upgrade_view.h"
#include "ui/views/ui_winning_deal_view.h"
#include "ui/views/ui_winning_page.h"
#include "ui/views/upgrade_progress.h"
#include "ui/views/ui_theme_views.h"
#include "ui/widgets/scroll_view_controller.h"
#include "ui/widgets/ui_widgets.h"

namespace sol {
namespace {

using nlohmann::json;

// Adapts the core's UI interface to the view manager. It holds no state of its own, so replacing
// one instance by another loses nothing.
class UIViewService : public IUIService {
public:
    bool IsNoViewOpen() const override { return UIViewManager::Instance().IsNoViewOpen(); }

protected:
    void DoOpen(std::string_view viewName, OpenFailed onFailed) override {
        UIViewManager::OpenFailedHandler failed;
        // The manager's handler takes a string that the core's callback has no use for, so it is
        // dropped here. Without a callback the handler stays empty; wrapping an empty function
        // would throw when called.
        if (onFailed) failed = [onFailed = std::move(onFailed)](const std::string&) { onFailed(); };
        UIViewManager::Instance().Open(std::string(viewName), nullptr, std::move(failed));
    }
};

using K = engine::prefab::FieldKind;

// Registers T under the name and, when a reader is given, the fields it accepts together with that
// reader. Fields passed without a reader have no effect, because the function returns before they
// are used.
template <class T>
void Props(const char* name, std::vector<engine::prefab::FieldSpec> fields = {},
           std::function<void(T&, const json&)> apply = {}) {
    // A name that is already registered keeps its entry, so naming a type again is allowed.
    if (!engine::ComponentRegistry::IsRegistered(name)) engine::ComponentRegistry::Register<T>(name);
    if (!apply) return;
    engine::prefab::Prefab::RegisterProperties(
        name,
        [apply](engine::Component& c, const json& j, const engine::prefab::PrefabContext&) {
            // The reader receives the component as its base type; the cast finds the T again and
            // skips a component of another type.
            if (auto* t = dynamic_cast<T*>(&c)) apply(*t, j);
        },
        {std::move(fields), {}});
}

// The nested template under "item"; null when there is none.
std::shared_ptr<const engine::prefab::Prefab> ItemPrefab(const json& j) {
    auto it = j.find("item");
    if (it == j.end()) return nullptr;
    std::string why;
    // A nested template that does not parse also gives null, so the caller cannot tell it from an
    // absent one.
    auto p = engine::prefab::Prefab::FromJson(*it, &why);
    return p ? std::make_shared<const engine::prefab::Prefab>(std::move(*p)) : nullptr;
}

// A missing key leaves the component's text id untouched, where most readers below write a default
// instead.
void ApplyI18N(LocalizationBase& l, const json& j) {
    if (auto it = j.find("I18N"); it != j.end()) l.SetI18N(it->get<int>());
}

}  // namespace

void RegisterUIComponents() {
    // Makes repeated calls return at once, so this may be called directly as well as through
    // RegisterUIServices.
    static bool done = false;
    if (done) return;
    done = true;
    engine::RegisterUIPrefabTypes();
    // Entries with only a name make the type known to the registry and attach no property reader.
    Props<UIMessageBoxView>("UIMessageBoxView");
    Props<UITransparentMaskView>("UITransparentMaskView");
    Props<UIRecordBreakView>("UIRecordBreakView");
    Props<UIGuidanceTipView>("UIGuidanceTipView");
    Props<UIWhatsNewView>("UIWhatsNewView");
    Props<UIUpdateVersionTipView>("UIUpdateVersionTipView");
    Props<UIWinningPage>("UIWinningPage");
    Props<UIWinningView>("UIWinningView");
    Props<UpgradeProgress>("UpgradeProgress");
    Props<UIUpgradeView>("UIUpgradeView");
    Props<UIFailView>("UIFailView");
    Props<UICheckNewDealView>("UICheckNewDealView");
    Props<UINewGameView>("UINewGameView");
    Props<UIFlyAnimSkipView>("UIFlyAnimSkipView");
    Props<FlyAnimSkipHandModeMgr>("FlyAnimSkipHandModeMgr");
    Props<UIWinningDealView>("UIWinningDealView");
    Props<UISettingView>("UISettingView");
    Props<UIThemeView>("UIThemeView");
    Props<UINewThemeView>("UINewThemeView");
    Props<UIThemeShowView>("UIThemeShowView");
    Props<CardIndividualTheme>("CardIndividualTheme");
    Props<UISettingView>("UISettingView");
    Props<UIStatisticsFreedomView>("UIStatisticsFreedomView");
    Props<UIStatisticsChallengeView>("UIStatisticsChallengeView");
    Props<UIAboutView>("UIAboutView");
    Props<UIUserGuideView>("UIUserGuideView");
    Props<UIFeedbackView>("UIFeedbackView");
    Props<QuestionChoice>("QuestionChoice");
    Props<QuestionInputField>("QuestionInputField");
    Props<UIRateView>("UIRateView");
    Props<RateAnimatorHelper>("RateAnimatorHelper");
    Props<UIInvestigationView>("UIInvestigationView");
    Props<UIInvestigationWaitView>("UIInvestigationWaitView");
    Props<QuestionItem>("QuestionItem");
    Props<TextToggleController>("TextToggleController");
    Props<UIPushWindowView>("UIPushWindowView");
    // The effects travel as plain numbers that UIBaseView::Init casts to the enumerations: an
    // openAnimationType of 1 becomes FadeIn, and a missing key gives 0, which is Not.
    Props<UIViewSettings>(
        "UIViewSettings",
        {{"openAnimationType", K::Int}, {"closeAnimationType", K::Int}, {"isBackKeyEnabled", K::Bool}},
        [](UIViewSettings& s, const json& j) {
            s.openAnimationType = j.value("openAnimationType", 0);
            s.closeAnimationType = j.value("closeAnimationType", 0);
            s.isBackKeyEnabled = j.value("isBackKeyEnabled", false);
        });
    // The default of 1 leaves a view opaque when its template names no starting alpha.
    Props<UIFadeInOutAnimation>(
        "UIFadeInOutAnimation", {{"canvasAlpha", K::Number}},
        [](UIFadeInOutAnimation& f, const json& j) { f.canvasAlpha = j.value("canvasAlpha", 1.f); });
    Props<LocalizationText>("LocalizationText", {{"I18N", K::Int}},
                            [](LocalizationText& l, const json& j) { ApplyI18N(l, j); });
    Props<LocalizationRichText>("LocalizationRichText", {{"I18N", K::Int}},
                                [](LocalizationRichText& l, const json& j) { ApplyI18N(l, j); });
    Props<LocalizationImage>("LocalizationImage", {{"I18N", K::Int}},
                             [](LocalizationImage& l, const json& j) { ApplyI18N(l, j); });
    Props<NumberIncrease>("NumberIncrease", {{"type", K::Int}}, [](NumberIncrease& n, const json& j) {
        // Only 1 selects Time; 0, a missing key and other numbers all mean Number.
        n.SetType(j.value("type", 0) == 1 ? NumberIncreaseType::Time : NumberIncreaseType::Number);
    });
    Props<SliderProgress>("SliderProgress");
    Props<UISlider>("UISlider");
    Props<SwitchButton>("SwitchButton");
    Props<CustomViewPager>("CustomViewPager", {{"pageCount", K::Int}}, [](CustomViewPager& p, const json& j) {
        // Keeps at least one page: 0 or -3 becomes 1, while a missing key gives 5.
        p.pageCount = std::max(1, j.value("pageCount", 5));
    });
    Props<ClickScopeHelper>("ClickScopeHelper");
    Props<BtnClickSoundParam>("BtnClickSoundParam");
    Props<ColorGradientComponent>(
        "ColorGradientComponent", {{"topColor", K::Color}, {"bottomColor", K::Color}, {"center", K::Number}},
        [](ColorGradientComponent& g, const json& j) {
            // Overwrites the colour only when the key holds an array of three or more entries, and
            // a fourth entry is the alpha: [1, 0.5, 0] gives an alpha of 1. A missing or shorter
            // value keeps the component's own colour.
            auto color = [&](const char* key, engine::Color& out) {
                auto it = j.find(key);
                if (it != j.end() && it->is_array() && it->size() >= 3)
                    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(),
                           it->size() > 3 ? (*it)[3].get<float>() : 1.f};
            };
            color("topColor", g.topColor);
            color("bottomColor", g.bottomColor);
            // Unlike the colours, this is written even when the key is missing, and then becomes
            // 0.5.
            g.center = j.value("center", 0.5f);
        });
    // The item prefab is set even when there is none, so the component then receives null.
    Props<ScrollViewController>(
        "ScrollViewController", {{"item", K::Prefab}},
        [](ScrollViewController& s, const json& j) { s.SetItemPrefab(ItemPrefab(j)); });
    Props<UIItemTemplate>("UIItemTemplate", {{"item", K::Prefab}},
                          [](UIItemTemplate& t, const json& j) { t.SetItemPrefab(ItemPrefab(j)); });
}

// Components are registered before the service is installed, so a view opened through it finds its
// types known. A second call only swaps in a fresh service.
void RegisterUIServices() {
    RegisterUIComponents();
    CoreServices::SetUI(std::make_shared<UIViewService>());
}

}  // namespace sol
