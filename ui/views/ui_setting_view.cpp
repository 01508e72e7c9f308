/*
 * Shows the stored game options as switches and turns taps into saved preferences, hook calls or
 * other views. Init copies the preferences into members and binds the buttons; from then on the
 * switch handlers flip the member first and write the store and the visible switch from it. A rule
 * change takes a longer way: AskRuleChange opens the push window, and its buttons or a failed open
 * lead to ConfirmRuleChange or CancelRuleChange, with asking_ letting only the first answer count.
 * OnOpening picks the visible rows from the play mode, and the theme preview is filled there and
 * again on resume.
 */
#include "ui/views/ui_setting_view.h"

#include <memory>

#include "core/player/user_behaviour_counters.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/platform/settings.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "foundation/log/kp_log.h"
#include "resources/game_theme_manager.h"
#include "resources/theme_selection_helper.h"
#include "ui/app_actions_helper.h"
#include "ui/investigation_controller.h"
#include "ui/toast_mgr.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"
#include "ui/views/ui_theme_views.h"
#include "ui/widgets/ui_widgets.h"

namespace sol {
namespace {

constexpr const char* kPushWindow = "UIPushWindowView";

std::string EntryPath(const char* entry) { return std::string(UISettingView::kContent) + entry; }

// A switch the player set is on disk before the next frame: a kill right after keeps it.
void PersistNow() {
    // A failed write is only logged; the callers go on and show the new value all the same.
    if (!GamePrefsStore::Store().Save())
        KPLog::LogWarning("settings: the changed switch could not be written yet");
}

}  // namespace

// The preferences are read once, here. A change made elsewhere while this view lives does not
// reach its members.
bool UISettingView::Init() {
    if (!UIBaseView::Init()) return false;
    drawOne_ = GamePrefsStore::IsDrawOne();
    vegas_ = GamePrefsStore::IsVegas();
    sound_ = GamePrefsStore::IsSoundOn();
    animation_ = GamePrefsStore::IsAnimationOn();
    randomBackground_ = GamePrefsStore::IsRandomBackgroundOn();
    auto& hooks = UIHooks::Get();
    // The hook decides when it is installed and the preference is only the fallback.
    // OnLeftHandClick makes the same choice when it writes.
    leftHand_ = hooks.isLeftHandMode ? hooks.isLeftHandMode() : GamePrefsStore::IsLeftHandStatus();
    // The switch means draw three while the member means draw one, so it is shown inverted:
    // drawOne_ true gives a switch that is off.
    ShowSwitch("drawHandSwitch", !drawOne_);
    ShowSwitch("vegaSwitch", vegas_);
    ShowSwitch("soundSwitch", sound_);
    ShowSwitch("animationSwitch", animation_);
    ShowSwitch("randomBackgroundSwitch", randomBackground_);
    ShowSwitch("leftHandSwitch", leftHand_);

    // The listeners keep a Ref and test it at the tap, so they do nothing once it yields null.
    engine::Ref<UISettingView> self(this);
    // A path that is missing or carries no Button is passed over without an error.
    auto bind = [&](const std::string& path, void (UISettingView::*f)()) {
        engine::Node* n = node()->Find(path);
        auto* b = n ? n->GetComponent<engine::Button>() : nullptr;
        if (!b) return;
        b->AddListener([self, f] {
            if (auto* v = self.get()) (v->*f)();
        });
    };
    bind("TopBar/backButton", &UISettingView::OnBackPressed);
    const struct {
        const char* entry;
        void (UISettingView::*handler)();
    } entries[] = {
        {"drawHandSwitch", &UISettingView::OnDrawHandClick},
        {"vegaSwitch", &UISettingView::OnVegasClick},
        {"soundSwitch", &UISettingView::OnSoundClick},
        {"animationSwitch", &UISettingView::OnAnimationClick},
        {"randomBackgroundSwitch", &UISettingView::OnRandomBackgroundClick},
        {"leftHandSwitch", &UISettingView::OnLeftHandClick},
        {"themeButton", &UISettingView::OnThemeClick},
        {"themeButton2", &UISettingView::OnThemeClick},
        {"hTPButton", &UISettingView::OnHowToPlayClick},
        {"statisticsButton", &UISettingView::OnStatisticsClick},
        {"feedbackButton", &UISettingView::OnFeedbackClick},
        {"investigationButton", &UISettingView::OnInvestigationClick},
        {"aboutButton", &UISettingView::OnAboutClick},
        {"quitButton", &UISettingView::OnQuitClick},
        {"winningDealButton", &UISettingView::OnWinningDealClick},
    };
    // Rows live under kContent, so "soundSwitch" is looked up as
    // ScrollView/Viewport/Content/soundSwitch. The back button lies outside the scroll view and is
    // bound by its full path.
    for (const auto& e : entries) bind(EntryPath(e.entry), e.handler);
    return true;
}

void UISettingView::OnOpening() {
    UIBaseView::OnOpening();
    const int mode = UIHooks::Get().PlayMode();
    // An unknown mode is logged and returns before any SetShown, so the rows stay as they were.
    if (mode != 0 && mode != 1 && mode != 2) {
        KPLog::LogFatal(-2, "错误设置页模式类型： " + std::to_string(mode));
        return;
    }
    // Mode 1 is the challenge table, where the rows listed below are hidden; modes 0 and 2 show
    // them.
    const bool free = mode != 1;
    for (const char* entry : {"drawHandSwitch", "vegaSwitch", "randomBackgroundSwitch", "aboutButton",
                              "quitButton", "winningDealButton", "listSparatorTop2"})
        SetShown(entry, free);
    // Hidden in every mode, although Init still fills and binds this row.
    SetShown("animationSwitch", false);
    // The themes choose between their two entries; until they are in, the first one shows only
    // when its flow exists.
    const bool themes = static_cast<bool>(UIHooks::Get().openThemeEntry);
    const bool newer = ThemeSelectionHelper::IsNewThemeView();
    // At most one of the two entries shows: neither without the hook, otherwise the one matching
    // IsNewThemeView. RefreshThemePreview makes the same test, so it fills the entry that is
    // visible.
    SetShown("themeButton", themes && !newer);
    SetShown("themeButton2", themes && newer);
    RefreshThemePreview();
    SetShown("investigationButton", InvestigationController::Instance().IsFeatureSwitchOn());
}

void UISettingView::OnOpened() {
    UIBaseView::OnOpened();
    UIHooks::Get().Log("SettingViewed");
    UserBehaviourCounters::SetInMainPage(0);
    UIHooks::Get().Log("PageShow", {{"page", "setting"}});
}

void UISettingView::OnBackPressed() {
    // Only a play mode other than 0 reports the return to the game page and sets back the counter
    // that OnOpened had put to 0.
    if (UIHooks::Get().PlayMode() != 0) {
        UIHooks::Get().Log("PageShow", {{"page", "game_mainpage"}});
        UserBehaviourCounters::SetInMainPage(1);
    }
    Close();
}

void UISettingView::OnResume() {
    UIBaseView::OnResume();
    // Back from the theme screens: the preview shows what is in use now.
    RefreshThemePreview();
}

// The four sample cards and the back in use on the theme entry; the newer entry shows the board too.
void UISettingView::RefreshThemePreview() {
    // Without a manager, or when the entry has no CurrentThemeImage node, the preview is left as
    // it is.
    GameThemeManager* m = GameThemeManager::Instance();
    if (!m) return;
    const bool newer = ThemeSelectionHelper::IsNewThemeView();
    engine::Node* entry = node()->Find(EntryPath(newer ? "themeButton2" : "themeButton"));
    engine::Node* cards = entry ? entry->Find("CurrentThemeImage") : nullptr;
    if (!cards) return;
    // The four cards share one front texture and uvRect cuts out the card. Without the service the
    // full rect is used, and each card shows the whole texture.
    const auto& uv = GetThemeViewServices().frontCardUv;
    for (int i = 0; i < 4; ++i) {
        engine::Node* n = cards->Find("CardFront" + std::to_string(i + 1));
        if (auto* img = n ? n->GetComponent<engine::RawImage>() : nullptr) {
            img->texture = m->GetFrontTheme();
            img->uvRect = uv ? uv(kPreviewCards[i]) : engine::Rect{0, 0, 1, 1};
        }
    }
    if (engine::Node* n = cards->Find("CardBack"))
        if (auto* back = n->GetComponent<engine::RawImage>()) back->texture = m->GetBackTheme();
    if (!newer) return;
    engine::Node* image = entry->Find("Image");
    if (!image) return;
    auto* img = image->GetComponent<engine::Image>();
    if (!img) img = image->AddComponent<engine::Image>();
    auto bg = m->GetCurrentBackground();
    // The vertical place of the board picture. A bgSite of 120 puts it at y = 120; a missing
    // background, or a bgSite of 0 or -1, is logged and keeps the default.
    int site = GameThemeManager::defaultBgSite;
    if (!bg) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "background空");
    } else if (bg->bgSite == 0 || bg->bgSite == -1) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "bgsite: {0}, resId: {1}", bg->bgSite, bg->id);
    } else {
        site = bg->bgSite;
    }
    image->rect().anchoredPosition.y = static_cast<float>(site);
    // Set in all three cases above: a rejected record affects only the position, not the picture.
    img->sprite = m->GetBoardTheme();
}

// Changes only the look. The member and the stored value are up to the caller, which lets
// AskRuleChange show a value that is not in force yet.
void UISettingView::ShowSwitch(const char* entry, bool on) {
    engine::Node* n = node()->Find(EntryPath(entry) + "/Switch");
    if (auto* sw = n ? n->GetComponent<SwitchButton>() : nullptr) sw->InitSwitch(on);
}

void UISettingView::SetShown(const char* entry, bool shown) {
    if (engine::Node* n = node()->Find(EntryPath(entry))) n->SetActive(shown);
}

// ---- draw three and Vegas ----------------------------------------------------------------------

void UISettingView::OnDrawHandClick() { AskRuleChange(Rule::DrawThree); }
void UISettingView::OnVegasClick() { AskRuleChange(Rule::Vegas); }

// The member keeps the old value until the confirmation and only the switch runs ahead: with
// drawOne_ true it is shown on, and a cancel turns it off again. From here until an answer asking_
// stays true, so taps on either rule switch are ignored.
void UISettingView::AskRuleChange(Rule rule) {
    if (asking_) return;
    asking_ = true;
    // The switch shows the asked value while the question is up.
    if (rule == Rule::DrawThree) ShowSwitch("drawHandSwitch", drawOne_);
    else ShowSwitch("vegaSwitch", !vegas_);
    engine::Ref<UISettingView> self(this);
    auto msg = std::make_shared<TwoButtonDialogMsg>(
        kConfirmTitle, nullptr, kConfirmText, nullptr,
        [self, rule] {
            if (auto* v = self.get()) v->ConfirmRuleChange(rule);
        },
        kCancelText, nullptr,
        [self, rule] {
            if (auto* v = self.get()) v->CancelRuleChange(rule);
        });
    // Without the dialog nothing changes: the switch turns back.
    auto failed = [self, rule] {
        KPLog::LogWarning("settings: the rule change cannot be asked, nothing changed");
        if (auto* v = self.get()) v->CancelRuleChange(rule);
    };
    // Failure is handled both from the callback and from a false return. Should both come, the
    // second CancelRuleChange finds asking_ false and returns.
    if (!UIViewManager::Instance().OpenOrFail(kPushWindow, msg, failed)) failed();
}

void UISettingView::ConfirmRuleChange(Rule rule) {
    // A second answer to the same question stops here; without this check a double tap would flip
    // the rule back.
    if (!asking_) return;
    asking_ = false;
    if (rule == Rule::DrawThree) {
        drawOne_ = !drawOne_;
        GamePrefsStore::SetDrawOne(drawOne_);
    } else {
        vegas_ = !vegas_;
        GamePrefsStore::SetVegas(vegas_);
    }
    // The new rule is set and saved before the dialog and this view close and before the deal hook
    // runs, so a deal that reads the preferences finds the new rule.
    PersistNow();
    UIViewManager::Instance().Close(kPushWindow);
    Close();
    // From the main page before any table was built there is nothing to deal: the next table
    // deals with the stored rules.
    if (UIHooks::Get().dealAfterRuleChange) UIHooks::Get().dealAfterRuleChange();
    // The event names speak of draw three, so drawOne_ true after the flip is logged as
    // SettingDraw3Off.
    if (rule == Rule::DrawThree) UIHooks::Get().Log(drawOne_ ? "SettingDraw3Off" : "SettingDraw3On");
    else UIHooks::Get().Log(vegas_ ? "VegaSwitchOn" : "VegaSwitchOff");
}

// Reached from the cancel button and from a failed open. The members were never changed, so
// showing them again is all the undoing needed.
void UISettingView::CancelRuleChange(Rule rule) {
    if (!asking_) return;
    asking_ = false;
    UIViewManager::Instance().Close(kPushWindow);
    if (rule == Rule::DrawThree) ShowSwitch("drawHandSwitch", !drawOne_);
    else ShowSwitch("vegaSwitch", vegas_);
}

// ---- switches at the tap -----------------------------------------------------------------------

void UISettingView::OnSoundClick() {
    sound_ = !sound_;
    GamePrefsStore::SetSoundOn(sound_);
    PersistNow();
    ShowSwitch("soundSwitch", sound_);
    // Called after the value is set and saved, so a hook that reads the preference gets the new
    // one.
    if (UIHooks::Get().musicSwitchChanged) UIHooks::Get().musicSwitchChanged();
}

void UISettingView::OnAnimationClick() {
    animation_ = !animation_;
    GamePrefsStore::SetAnimationOn(animation_);
    PersistNow();
    ShowSwitch("animationSwitch", animation_);
}

void UISettingView::OnRandomBackgroundClick() {
    randomBackground_ = !randomBackground_;
    GamePrefsStore::SetRandomBackgroundOn(randomBackground_);
    PersistNow();
    ShowSwitch("randomBackgroundSwitch", randomBackground_);
}

void UISettingView::OnLeftHandClick() {
    leftHand_ = !leftHand_;
    // The hook is told to toggle and gets no value, so it must run exactly once per tap. Only
    // without it is the preference written from here.
    if (UIHooks::Get().toggleHandMode) UIHooks::Get().toggleHandMode();
    else GamePrefsStore::SetLeftHandStatus(leftHand_);
    PersistNow();
    ShowSwitch("leftHandSwitch", leftHand_);
}

// ---- entries -----------------------------------------------------------------------------------

void UISettingView::OnThemeClick() {
    // Without the hook the tap does nothing; OnOpening hides both theme entries in that case.
    if (UIHooks::Get().openThemeEntry) UIHooks::Get().openThemeEntry();
}

void UISettingView::OnHowToPlayClick() {
    auto msg = std::make_shared<ViewParamSingleValue>();
    // The guidance tip opens the same guide with 0, so this value tells the two openings apart.
    msg->value = 1;
    UIViewManager::Instance().Open("UIUserGuideView", msg);
    UIHooks::Get().Log("SettingHowToPlayClicked");
}

void UISettingView::OnStatisticsClick() {
    const bool chapter = UIHooks::Get().PlayMode() == 1;
    UIViewManager::Instance().Open(chapter ? "UIStatisticsChallengeView" : "UIStatisticsFreedomView");
    UIHooks::Get().Log("SettingStatisticsClicked");
}

void UISettingView::OnFeedbackClick() {
    ui::AppActionsHelper::Instance().OpenFeedbackFromSettings();
    UIHooks::Get().Log("SettingFeedbackClicked");
}

void UISettingView::OnInvestigationClick() {
    InvestigationController::Instance().OpenInvestigationView(true, NewGameMode::None, {});
}

void UISettingView::OnAboutClick() {
    UIViewManager::Instance().Open("UIAboutView");
    UIHooks::Get().Log("SettingAboutClicked");
}

void UISettingView::OnQuitClick() {
    // The click is logged whether or not a confirmation hook is installed.
    if (UIHooks::Get().showQuitConfirm) UIHooks::Get().showQuitConfirm();
    UIHooks::Get().Log("SettingQuitClicked");
}

void UISettingView::OnWinningDealClick() { UIViewManager::Instance().Open("UIWinningDealView"); }

}  // namespace sol
