/*
 * Runs the get and use dialogs of both props from one class, with a profile supplying the texts,
 * event names and actions. A click on get shows a rewarded video; its answer comes back through a
 * callback that adds the prop and then tells the dialog, if it is still there. Follow-up steps are
 * not taken by the buttons for video and replay themselves: they leave a flag, close the view, and
 * OnClosed acts on it. Each opening resets those flags.
 */
#include "rewards/prop_dialogs.h"

#include <string>

#include "rewards/magic_bond_prop_manager.h"
#include "rewards/shuffle_prop_manager.h"
#include "table/modes/game_mode_prefs.h"
#include "ui/localization/localization_manager.h"
#include "ui/ui_hooks.h"
#include "ui/ui_message.h"

namespace sol {
namespace {

// Gives null when the node or its component is missing. The helpers below accept null and do
// nothing, so a template may lack a part.
template <class T>
T* At(engine::Node* root, const char* path) {
    engine::Node* n = root->Find(path);
    return n ? n->GetComponent<T>() : nullptr;
}

void SetText(engine::Text* t, int id) {
    if (t) t->SetText(LocalizationManager::Instance().GetText(id).value_or(""));
}

void Place(engine::Button* b, float y) {
    if (b) b->node()->rect().anchoredPosition = {0, y};
}

void Show(engine::Button* b, bool on) {
    if (b) b->node()->SetActive(on);
}

void Log(const char* event, int origin) { UIHooks::Get().Log(event, {{"origin", std::to_string(origin)}}); }

}  // namespace

// The values match PropDialogProfile's fields by position, so both must keep the same order; two
// swapped event names would still compile. Static storage keeps the profile valid for video
// callbacks that outlast a dialog.
const PropDialogProfile& PropDialogProfile::Shuffle() {
    static const PropDialogProfile profile{
        PropKind::Shuffle,
        {102057, 102063, 102057},
        {102058, 102064, 102058},
        {102057, 102063, 102065},
        {102058, 102064, 102066},
        "ShufflePropAlertViewed",
        "ShufflePropAdInterstitialChance",
        "ShufflePropVideoClicked",
        "ShufflePropAdInterstitialRequest",
        "ShufflePropGetSuccess",
        "ShufflePropUseClicked",
        true,
        [] { ShufflePropManager::Instance().AddOne(); },
        [] { ShufflePropManager::Instance().RefreshCount(); },
        [] { return ShufflePropManager::Instance().CanShuffle(); },
        [] { ShufflePropManager::Instance().Use(); },
        [](int origin) {
            ShufflePropManager::Instance().OpenUseDialog(static_cast<ShufflePropDialogOrigin>(origin));
        },
        [] { ShufflePropManager::Instance().Replay(); },
    };
    return profile;
}

// Unlike shuffle, use opens a further view here instead of acting at once, and the success event
// is logged without an origin.
const PropDialogProfile& PropDialogProfile::MagicBond() {
    static const PropDialogProfile profile{
        PropKind::MagicBond,
        {102040, 102046, 102040},
        {102041, 102047, 102041},
        {102040, 102046, 102048},
        {102041, 102047, 102049},
        "MagicCardAlertViewed",
        "MagicCardAdInterstitialChance",
        "MagicCardVideoClicked",
        "MagicCardAdInterstitialRequest",
        "MagicCardGetSuccess",
        "MagicCardUseClicked",
        false,
        [] { MagicBondPropManager::Instance().AddOne(); },
        [] { MagicBondPropManager::Instance().RefreshCountDisplay(); },
        [] { return MagicBondPropManager::Instance().CanUse(); },
        [] { MagicBondPropManager::Instance().OpenMagicBondView(); },
        [](int origin) {
            MagicBondPropManager::Instance().OpenUseDialog(static_cast<MagicBondViewSource>(origin));
        },
        [] { MagicBondPropManager::Instance().Replay(); },
    };
    return profile;
}

bool UIPropDialog::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Node* root = node();
    BtnGet = At<engine::Button>(root, "Panel/BtnGet");
    BtnReplay = At<engine::Button>(root, "Panel/BtnReplay");
    BtnUse = At<engine::Button>(root, "Panel/BtnUse");
    BtnClose = At<engine::Button>(root, "Panel/BtnClose");
    NoAdTip = root->Find("Panel/NoAdTip");
    Title = At<engine::Text>(root, "Panel/Title");
    Content = At<engine::Text>(root, "Panel/Content");
    engine::Ref<UIPropDialog> self(this);
    // Listeners hold a Ref and look the dialog up at each click, so a click after it has gone does
    // nothing.
    auto bind = [&self](const engine::Ref<engine::Button>& b, void (UIPropDialog::*handler)()) {
        if (engine::Button* button = b.get())
            button->AddListener([self, handler] {
                if (UIPropDialog* v = self.get()) (v->*handler)();
            });
    };
    bind(BtnGet, &UIPropDialog::OnGetClick);
    bind(BtnReplay, &UIPropDialog::OnReplayClick);
    bind(BtnClose, &UIBaseView::Close);
    if (IsUseDialog()) bind(BtnUse, &UIPropDialog::OnUseClick);
    return true;
}

int UIPropDialog::Origin() const {
    int origin = 0;
    if (auto* m = MsgAs<ShufflePropDialogMsg>()) origin = static_cast<int>(m->origin);
    if (auto* m = MsgAs<MagicBondViewMsg>()) origin = static_cast<int>(m->source);
    // The result indexes the profile's three-element text arrays, so a value outside 0 to 2, such
    // as 5, becomes 0. A view opened with neither message also gets 0.
    return origin >= 0 && origin <= 2 ? origin : 0;
}

void UIPropDialog::OnOpening() {
    UIBaseView::OnOpening();
    PropRewardedVideo::Load();
    SetGetEnabled(true);
    _adSuccess = false;
    nextDrawType = NewGameMode::None;
    if (engine::Node* tip = NoAdTip.get()) tip->SetActive(false);
    const PropDialogProfile& profile = Profile();
    const int origin = Origin();
    Log(profile.alertViewed, origin);
    UIHooks::Get().Log(profile.adChance);
    LayOutButtons();
    SetText(Title.get(), IsUseDialog() ? profile.useTitle[origin] : profile.getTitle[origin]);
    SetText(Content.get(), IsUseDialog() ? profile.useContent[origin] : profile.getContent[origin]);
}

void UIPropDialog::LayOutButtons() {
    // Replay is offered only in challenge mode with origin 1. In the get dialog it sits at 95 and
    // the get button moves from 155 up to 255; in the use dialog it replaces the get button at
    // 110.
    const bool challengeNoMove = GameModePrefs::Instance().IsChallengeMode() && Origin() == 1;
    if (!IsUseDialog()) {
        Show(BtnUse.get(), false);
        Show(BtnReplay.get(), challengeNoMove);
        Show(BtnGet.get(), true);
        Place(BtnGet.get(), challengeNoMove ? 255 : 155);
        Place(BtnReplay.get(), 95);
        return;
    }
    Show(BtnUse.get(), true);
    Show(BtnReplay.get(), challengeNoMove);
    Show(BtnGet.get(), !challengeNoMove);
    Place(BtnUse.get(), 270);
    Place(challengeNoMove ? BtnReplay.get() : BtnGet.get(), 110);
}

void UIPropDialog::SetGetEnabled(bool on) {
    if (engine::Button* b = BtnGet.get()) b->interactable = on;
}

void UIPropDialog::OnGetClick() {
    const PropDialogProfile& profile = Profile();
    Log(profile.videoClicked, Origin());
    UIHooks::Get().Log(profile.adRequest);
    SetGetEnabled(false);
    if (engine::Node* tip = NoAdTip.get()) tip->SetActive(false);
    engine::Ref<UIPropDialog> self(this);
    // A video that never answers must not leave the button dead.
    videoWait_ = engine::Timers::After(
        ownerId(), kVideoWaitSeconds,
        [self] {
            if (UIPropDialog* v = self.get()) v->OnVideoResult(false);
        },
        engine::TimeKind::Unscaled);
    const PropDialogProfile* profilePtr = &profile;
    const int origin = Origin();
    bool answered = false;
    // The timeout does not set answered, so a reward earned after 100 seconds is still added. The
    // flag only stops a second call of this callback from adding another.
    PropRewardedVideo::Show(profile.kind, [self, profilePtr, origin, answered](bool earned) mutable {
        if (answered) return;
        answered = true;
        // The reward is the player's even when the dialog has gone in the meantime.
        if (earned) {
            profilePtr->addOne();
            profilePtr->refreshCount();
            if (profilePtr->getSuccessHasOrigin) {
                Log(profilePtr->getSuccess, origin);
            } else {
                UIHooks::Get().Log(profilePtr->getSuccess);
            }
        }
        // An active dialog closes itself and lets OnClosed open the use dialog. One that has gone
        // cannot do that, so the use dialog is opened directly.
        if (UIPropDialog* v = self.get(); v && v->IsActive()) {
            v->OnVideoResult(earned);
        } else if (earned) {
            profilePtr->openUse(2);
        }
    });
}

// Reached from the video's answer or from the timeout, which counts as not earned. _adSuccess has
// to be set before Close, because OnClosed reads it.
void UIPropDialog::OnVideoResult(bool earned) {
    if (videoWait_) engine::Timers::Cancel(videoWait_);
    videoWait_ = 0;
    SetGetEnabled(true);
    if (earned) {
        _adSuccess = true;
        Close();
        return;
    }
    if (engine::Node* tip = NoAdTip.get()) tip->SetActive(true);
}

void UIPropDialog::OnUseClick() {
    const PropDialogProfile& profile = Profile();
    Log(profile.useClicked, Origin());
    Close();
    // Checked only after closing; if the prop cannot be used now, the dialog is simply gone and
    // nothing else happens.
    if (profile.canUse()) profile.use();
}

void UIPropDialog::OnReplayClick() {
    nextDrawType = NewGameMode::Replay;
    Close();
}

void UIPropDialog::OnClosed() {
    if (engine::Node* tip = NoAdTip.get()) tip->SetActive(false);
    if (videoWait_) engine::Timers::Cancel(videoWait_);
    videoWait_ = 0;
    const PropDialogProfile& profile = Profile();
    // Both flags are copied before the base class finishes closing, since opening this same dialog
    // again would reset them in OnOpening. The new dialog or the replay starts only after that
    // base call.
    const bool reopen = _adSuccess;
    const NewGameMode next = nextDrawType;
    UIBaseView::OnClosed();
    if (reopen) profile.openUse(2);
    if (next != NewGameMode::None) profile.replay();
}

}  // namespace sol
