/*
 * Runs the sign-in board and its reveal panel, from opening to the call for the next start-up
 * popup. Opening fills the day cells, requests their icons and arms a timer; the last icon to
 * arrive, the timer or the claim button then starts the claim, whichever comes first. When the
 * claim click's clip ends, the board hands over to the panel, which steps through the day's
 * rewards and finally closes the board. Both views hold plain pointers into the manager's reward
 * map, so that map has to outlive their use of it.
 */
#include "rewards/sign_in_view.h"

#include <exception>

#include "engine/fx/particle_system.h"
#include "engine/scene/canvas_group.h"
#include "engine/scene/component_registry.h"
#include "engine/ui/button.h"
#include "foundation/log/kp_log.h"
#include "resources/assets_cache.h"
#include "resources/game_theme_manager.h"
#include "core/player/user_behaviour_counters.h"
#include "ui/localization/localization_manager.h"
#include "ui/ui_hooks.h"

namespace sol {
namespace {

using M = SignInRewardManager;

// Accepts a null node, so the result of a `Find` can be passed straight in and a part absent from
// the template is simply skipped.
template <class T>
T* On(engine::Node* n) {
    return n ? n->GetComponent<T>() : nullptr;
}

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

void Play(engine::Node* n) {
    if (!n) return;
    // The particle nodes are switched off by `HideParticles`, so the node has to be active again
    // before its system is played.
    n->SetActive(true);
    if (auto* ps = On<engine::fx::ParticleSystem>(n)) ps->Play();
}

std::string Text(int id) { return LocalizationManager::Instance().GetText(id).value_or(""); }

void SetText(engine::Node* n, const std::string& s) {
    if (auto* t = On<engine::Text>(n)) t->SetText(s);
}

// "+count" for a prop; no text for any other kind.
void CountText(engine::Node* n, const SignInRewardEntry& e) {
    Show(n, M::IsPropReward(e));
    if (M::IsPropReward(e)) SetText(n, "+" + std::to_string(e.count));
}

void SetSize(engine::Node* n, engine::Vec2 size) {
    if (n) n->rect().sizeDelta = size;
}

// Icon sizes by kind on the board and in the reveal panel; none keeps the template's.
std::optional<engine::Vec2> BoardIconSize(const SignInRewardEntry& e) {
    if (M::IsPropReward(e)) return engine::Vec2{210, 210};
    // The 3D test comes before the plain win-animation one, so an entry that passes both gets 240
    // and not 210.
    if (M::Is3dWinAnimReward(e)) return engine::Vec2{240, 240};
    if (M::IsWinAnimReward(e)) return engine::Vec2{210, 210};
    if (M::IsBackgroundReward(e)) return engine::Vec2{116.6f, 176};
    if (M::IsCardBackReward(e)) return engine::Vec2{114, 175};
    return std::nullopt;
}

// Used for ordinary days; `LayOut` puts the masks of the round's last day at zero instead.
engine::Vec2 BoardMaskOffset(const SignInRewardEntry& e) {
    if (M::IsPropReward(e)) return {0, 30};
    if (M::Is3dWinAnimReward(e)) return {0, 20};
    if (M::IsWinAnimReward(e)) return {0, 30};
    if (M::IsBackgroundReward(e) || M::IsCardBackReward(e)) return {0, 26};
    return {0, 0};
}

std::optional<engine::Vec2> PanelIconSize(const SignInRewardEntry& e) {
    if (M::IsPropReward(e)) return engine::Vec2{512, 512};
    if (M::Is3dWinAnimReward(e)) return engine::Vec2{540, 540};
    if (M::IsWinAnimReward(e)) return engine::Vec2{512, 512};
    if (M::IsBackgroundReward(e)) return engine::Vec2{285, 453};
    if (M::IsCardBackReward(e)) return engine::Vec2{285, 460};
    return std::nullopt;
}

// A table background shows through an opaque mask of its own size; every other kind draws over a
// clear one.
void MaskLook(engine::Node* mask, engine::Node* icon, const SignInRewardEntry& e) {
    auto* image = On<engine::Image>(mask);
    if (!image) return;
    if (M::IsBackgroundReward(e)) {
        image->color = engine::Color::White();
        // Copies the icon's size as it is now, so callers set the icon's size before they call
        // this.
        if (icon) mask->rect().sizeDelta = icon->rect().sizeDelta;
    } else {
        image->color = engine::Color{1, 1, 1, 0};
    }
}

// Asks for the icon's sprite; `arrived` runs once it is in (also empty) while `icon` still lives.
void RequestIcon(int resId, engine::Node* icon, std::function<void()> arrived) {
    engine::Ref<engine::Image> image(On<engine::Image>(icon));
    AssetsCache::Instance().GetAssetsOfType(
        resId, engine::assets::AssetType::Sprite,
        [image, arrived = std::move(arrived)](engine::assets::AssetPtr asset) {
            // An empty answer and an asset that is not a sprite both end as a null pointer here,
            // and the image is then made fully transparent.
            auto sprite = std::dynamic_pointer_cast<engine::assets::SpriteAsset>(asset);
            if (engine::Image* i = image.get()) {
                i->sprite = sprite ? sprite->sprite : nullptr;
                i->color = engine::Color{1, 1, 1, sprite ? 1.f : 0.f};
            }
            // Runs even when the image is gone or the sprite is missing, so a failed load still
            // counts as an answer for callers that wait for all icons.
            arrived();
        },
        false);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// SignInView

bool SignInView::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Ref<SignInView> self(this);
    // `bound_` keeps a repeated `Init` from adding a second listener, which would handle one tap
    // twice.
    if (auto* b = On<engine::Button>(node()->Find("ClaimBtn")); b && !bound_)
        b->AddListener([self] {
            if (auto* v = self.get()) v->OnClaimClick();
        });
    bound_ = true;
    engine::Node* panel = node()->Find("SignInRewardView");
    if (panel) {
        auto* r = panel->GetComponent<SignInRewardView>();
        if (!r) r = panel->AddComponent<SignInRewardView>();
        reveal_ = r;
        // Called on each `Init` so the panel knows its board; the panel guards its own listeners
        // against being added twice.
        r->Init(this);
    }
    desc_ = On<engine::Text>(node()->Find("desc"));
    return true;
}

void SignInView::RegisterAnimationEvents(engine::Animator& animator) {
    UIBaseView::RegisterAnimationEvents(animator);
    engine::Ref<SignInView> self(this);
    // The clip started by the "Close" trigger reports its end through this event; `OnClaimClick`
    // makes the same call itself when there is no such trigger.
    animator.SetEventHandler("OnClaimFinish", [self] {
        if (auto* v = self.get()) v->OnClaimFinish();
    });
}

engine::Animator* SignInView::BoardAnimator() const {
    if (auto* a = GetAnimator()) return a;
    return node()->GetComponent<engine::Animator>();
}

void SignInView::HideParticles() {
    for (const char* name : {"particle1_1", "particle1_2", "particle2_1", "particle2_2"})
        Show(node()->Find(name), false);
}

void SignInView::OnOpening() {
    UIBaseView::OnOpening();
    // Counters and flags are reset before `InitDisplay`, because the icon requests made there
    // count into them and may lead to the claim.
    iconsRequested_ = iconsArrived_ = 0;
    claimStarted_ = false;
    opened_ = false;
    continued_ = false;
    // Points into the manager's own map and is null before the first check of the run;
    // `InitDisplay` then leaves the cells as they are.
    rewards_ = M::Instance().CurRoundRewards();
    auto* msg = MsgAs<IntViewMessage>();
    today_ = msg ? msg->Value() : 0;
    UIHooks::Get().Log("OnSignInViewed");
    if (auto* r = reveal_.get()) r->OnOpenig(rewards_, today_);
    if (auto* d = desc_.get()) d->SetText(Text(kDescText));
    HideParticles();
    InitDisplay();
    engine::Ref<SignInView> self(this);
    engine::Timers::Cancel(claimTimer_);
    // Starts the claim when some icon never answers, and also when no reward icon was requested at
    // all, since then no arrival can trigger it.
    claimTimer_ = engine::Timers::After(ownerId(), kClaimWaitSeconds, [self] {
        if (auto* v = self.get()) v->StartClaim();
    });
}

void SignInView::OnClosed() {
    // Without this, a board closed during the wait could still start its claim afterwards.
    engine::Timers::Cancel(claimTimer_);
    UIBaseView::OnClosed();
    // The back key, the reveal's end or any other close: the start-up popups go on, once.
    if (!std::exchange(continued_, true)) UIHooks::Get().ShowNextStartupPopup();
}

bool SignInView::IsLastDayOfRound(int day) const { return M::Instance().IsLastDayOfRound(day); }

void SignInView::InitDisplay() {
    if (!rewards_) return;
    // A standard exception ends the filling and is logged, but does not leave this method, so
    // `OnOpening` still goes on to arm the claim timer.
    try {
        for (auto& [day, list] : *rewards_) {
            engine::Node* cell = node()->Find("Panel/day" + std::to_string(day));
            if (!cell) continue;
            // With today at 3, day 2 shows the received mark and is dimmed to 0.3, day 3 is lit,
            // and day 4 has neither mark nor light.
            Show(cell->Find("light"), day == today_);
            Show(cell->Find("receiveMark"), day < today_);
            SetText(cell->Find("dayText"), FormatComposite(Text(kDayText), {std::to_string(day)}));
            engine::Node* iconBg = cell->Find("iconBg");
            if (auto* g = On<engine::CanvasGroup>(iconBg)) g->alpha = day < today_ ? kClaimedAlpha : 1.f;
            if (iconBg) {
                const int bg = day < today_ ? kDayClaimed : day == today_ ? kDayToday : kDayLater;
                // The empty callback keeps cell backgrounds out of the icon counts, so the claim
                // does not wait for them.
                RequestIcon(bg, iconBg, [] {});
            }
            if (list.empty() || !iconBg) continue;
            bool show3d = false;
            if (IsLastDayOfRound(day)) {
                // The last day has three slots where other days show just their first entry. With
                // two entries, slots 0 and 1 are filled and slot 2 is hidden; a fourth entry would
                // not appear on the board, though the reveal panel would still show it.
                for (int slot = 0; slot < 3; ++slot) {
                    const std::string base = "reward" + std::to_string(slot);
                    engine::Node* mask = iconBg->Find(base + "/mask");
                    engine::Node* shadow = iconBg->Find(base + "/shadow");
                    const bool has = slot < static_cast<int>(list.size());
                    Show(mask, has);
                    // Provisional for a filled slot: `LayOut` hides the shadow again unless the
                    // reward is a theme.
                    Show(shadow, has);
                    if (!has) continue;
                    LayOut(list[slot], iconBg->Find(base + "/mask/icon"), mask, shadow, true);
                    CountText(iconBg->Find(base + "/mask/icon/count"), list[slot]);
                    show3d = show3d || M::Is3dWinAnimReward(list[slot]);
                }
            } else {
                LayOut(list[0], iconBg->Find("mask/icon"), iconBg->Find("mask"), iconBg->Find("shadow"),
                       false);
                CountText(iconBg->Find("mask/count"), list[0]);
                show3d = M::Is3dWinAnimReward(list[0]);
            }
            Show(iconBg->Find("3d"), show3d);
        }
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption,
                        std::string("SignInView _initDisplay Error e:") + e.what());
    }
}

void SignInView::LayOut(const SignInRewardEntry& e, engine::Node* icon, engine::Node* mask,
                        engine::Node* shadow, bool lastDay) {
    // The size comes first because both the mask of a background and the shadow of a theme copy it
    // further down.
    if (auto size = BoardIconSize(e)) SetSize(icon, *size);
    if (mask) mask->rect().anchoredPosition = lastDay ? engine::Vec2{0, 0} : BoardMaskOffset(e);
    LoadIcon(e, icon);
    MaskLook(mask, icon, e);
    const bool theme = M::IsThemeReward(e);
    Show(shadow, theme);
    if (theme && shadow && icon) {
        shadow->rect().sizeDelta = icon->rect().sizeDelta;
        // The shadow sits 6 units below the mask: a card back on an ordinary day has its mask at
        // (0, 26) and its shadow at (0, 20), on the last day (0, 0) and (0, -6).
        if (mask) shadow->rect().anchoredPosition = mask->rect().anchoredPosition + engine::Vec2{0, -6};
    }
}

void SignInView::LoadIcon(const SignInRewardEntry& e, engine::Node* icon) {
    const int resId = M::GetRewardIconResId(e);
    // A reward without an icon resource, or a cell without an icon node, is not counted, so the
    // claim never waits for it.
    if (resId <= 0 || !icon) return;
    // Counted before the request goes out, so that an answer delivered during the call already
    // finds itself included.
    ++iconsRequested_;
    engine::Ref<SignInView> self(this);
    RequestIcon(resId, icon, [self] {
        SignInView* v = self.get();
        if (!v) return;
        if (++v->iconsArrived_ >= v->iconsRequested_) v->StartClaim();
    });
}

// Reached from the icon answers, the timer and the claim button; the flag lets the first of them
// through and turns the rest into no-ops until the next opening resets it.
void SignInView::StartClaim() {
    if (std::exchange(claimStarted_, true)) return;
    engine::Timers::Cancel(claimTimer_);
    const bool lastDay = IsLastDayOfRound(today_);
    HideParticles();
    if (lastDay) {
        Play(node()->Find("particle2_1"));
        Play(node()->Find("particle2_2"));
    } else {
        engine::Node* cell = node()->Find("Panel/day" + std::to_string(today_));
        for (const char* name : {"particle1_1", "particle1_2"}) {
            engine::Node* p = node()->Find(name);
            // Moves the shared pair of effects onto today's cell; without such a cell they play
            // where they last were.
            if (p && cell) p->rect().anchoredPosition = cell->rect().anchoredPosition;
            Play(p);
        }
    }
    // Without an animator the claim still happens: the board then skips its clips.
    if (auto* a = BoardAnimator()) a->SetTrigger("Open");
    // The claim is made here, before any reveal, so closing the board during the reveal does not
    // undo it.
    M::Instance().ClaimDay(today_);
    // `PlayOpenAnimation` is empty, so this call is what reports the board as open. It follows the
    // claim, so whatever waits for an open board finds the claim already made.
    if (!std::exchange(opened_, true)) OnOpened();
}

void SignInView::OnClaimClick() {
    UIHooks::Get().Log("OnSignInClaimClicked");
    HideParticles();
    // A tap before all icons are in makes the claim now; a later tap finds it started and changes
    // nothing.
    StartClaim();
    // The "Close" trigger ends the claim clip, not the view. It is set only if the controller has
    // that parameter; otherwise no clip event would follow, so the next step is called directly.
    if (auto* a = BoardAnimator(); a && a->controller() && a->controller()->parameters.count("Close"))
        a->SetTrigger("Close");
    else OnClaimFinish();
}

void SignInView::OnClaimFinish() {
    if (auto* r = reveal_.get()) r->StartShowRewards();
    else Close();
}

// ---------------------------------------------------------------------------------------------
// SignInRewardView

void SignInRewardView::Init(SignInView* board) {
    // Updated on every call, while the listeners below are added once.
    board_ = board;
    if (bound_) return;
    bound_ = true;
    engine::Ref<SignInRewardView> self(this);
    // Wraps a member function in a callback that does nothing once the panel is gone.
    auto on = [self](void (SignInRewardView::*step)()) {
        return [self, step] {
            if (auto* v = self.get()) (v->*step)();
        };
    };
    if (auto* b = node()->GetComponent<engine::Button>()) b->AddListener(on(&SignInRewardView::OnPanelTap));
    if (auto* b = On<engine::Button>(Child("OKBtn"))) b->AddListener(on(&SignInRewardView::OnOkClick));
    if (auto* b = On<engine::Button>(Child("UseBtn"))) b->AddListener(on(&SignInRewardView::UseBtnClick));
    if (auto* a = Anim()) {
        a->SetEventHandler("OnRewardViewOpenFinish", on(&SignInRewardView::OnRewardViewOpenFinish));
        a->SetEventHandler("ShowParticle_OnRewardShow", on(&SignInRewardView::ShowParticle_OnRewardShow));
        a->SetEventHandler("OnRewardViewCloseFinish", on(&SignInRewardView::OnRewardViewCloseFinish));
    }
}

void SignInRewardView::HideParticles() {
    for (const char* name : {"particle1", "particle2", "particle3", "particle4", "particle5"})
        Show(Child(name), false);
}

void SignInRewardView::OnOpenig(SignInRewardManager::DayMap* rewards, int day) {
    node()->SetActive(true);
    rewards_ = rewards;
    day_ = day;
    shown_ = nullptr;
    shownIndex_ = 0;
    // Clearing this also makes an icon answer left from an earlier opening be ignored.
    rewardOpen_ = false;
    Show(Child("OKBtn"), false);
    Show(Child("UseBtn"), false);
    Show(Child("TapToContinue"), false);
    HideParticles();
}

// Relies on `OnOpenig` having set the map, the day and a `shownIndex_` of 0 for this opening.
void SignInRewardView::StartShowRewards() {
    SignInView* board = board_.get();
    SetText(Child("desc"), Text(board && board->IsLastDayOfRound(day_) ? kLastDayDescText : kDescText));
    UIHooks::Get().Log("OnSignInRewardViewed");
    shown_ = nullptr;
    if (rewards_) {
        auto it = rewards_->find(day_);
        if (it != rewards_->end()) shown_ = &it->second;
    }
    if (shown_ && shown_->size() > 1) {
        // Moves the first theme to the end, so {theme, prop, prop} is revealed as prop, prop,
        // theme. This reorders the manager's own list, not a copy.
        auto it = std::find_if(shown_->begin(), shown_->end(),
                               [](const SignInRewardEntry& e) { return M::IsThemeReward(e); });
        if (it != shown_->end()) {
            // Copied first, because `erase` invalidates the iterator and shifts the entries behind
            // it.
            SignInRewardEntry theme = *it;
            shown_->erase(it);
            shown_->push_back(theme);
        }
    }
    if (AllShown()) {
        // Nothing to reveal: the board closes and the popups go on.
        if (board) board->Close();
        return;
    }
    OpenReward();
}

const SignInRewardEntry* SignInRewardView::Current() const {
    // `shownIndex_` counts the rewards already revealed, so the one on show is one below it: after
    // the first reveal it is 1 and entry 0 is current.
    if (!shown_ || shownIndex_ < 1 || shownIndex_ > static_cast<int>(shown_->size())) return nullptr;
    return &(*shown_)[shownIndex_ - 1];
}

void SignInRewardView::OpenReward() {
    if (AllShown() || rewardOpen_) return;
    rewardOpen_ = true;
    LoadCurrent();
}

void SignInRewardView::LoadCurrent() {
    if (AllShown()) return;
    const SignInRewardEntry e = (*shown_)[shownIndex_];
    CountText(Child("mask/icon/count"), e);
    engine::Node* icon = Child("mask/icon");
    if (auto size = PanelIconSize(e)) SetSize(icon, *size);
    MaskLook(Child("mask"), icon, e);
    const int resId = M::GetRewardIconResId(e);
    // With nothing to load there will be no answer to wait for, so the reward is revealed at once
    // with its image transparent.
    if (resId < 1 || !icon) {
        if (auto* i = On<engine::Image>(icon)) i->color = engine::Color{1, 1, 1, 0};
        Reveal();
        return;
    }
    engine::Ref<SignInRewardView> self(this);
    // Remembers which reward asked. If the same reward was requested twice, the first answer
    // raises `shownIndex_` in `Reveal`, and the second no longer matches.
    const int index = shownIndex_;
    RequestIcon(resId, icon, [self, index] {
        // Only the reward still waiting for its icon is revealed (a late answer is dropped).
        if (auto* v = self.get(); v && v->rewardOpen_ && v->shownIndex_ == index) v->Reveal();
    });
}

void SignInRewardView::Reveal() {
    const SignInRewardEntry& e = (*shown_)[shownIndex_];
    const bool theme = M::IsThemeReward(e);
    Show(Child("TapToContinue"), !theme);
    Show(Child("OKBtn"), theme);
    Show(Child("UseBtn"), theme);
    // Read before the increment; the description opens with the first reward only and closes with
    // the last, in `CloseCurrent`.
    const bool first = shownIndex_ == 0;
    ++shownIndex_;
    Play(Child("particle1"));
    Play(Child("particle2"));
    if (auto* a = Anim()) {
        a->SetTrigger("Open");
        if (first) a->SetTrigger("DescOpen");
    } else {
        // Without an animator no clip events arrive, so both steps they would trigger are run here
        // in their order.
        ShowParticle_OnRewardShow();
        OnRewardViewOpenFinish();
    }
}

void SignInRewardView::ShowParticle_OnRewardShow() {
    for (const char* name : {"particle3", "particle4", "particle5"}) Play(Child(name));
}

void SignInRewardView::OnRewardViewOpenFinish() {
    // The index has already moved on, so this is true while the last reward is on show. Of three
    // rewards, the first two close by themselves after 3 seconds and the third waits for the
    // player.
    if (AllShown()) return;
    engine::Ref<SignInRewardView> self(this);
    engine::Timers::Cancel(autoClose_);
    autoClose_ = engine::Timers::After(ownerId(), kAutoCloseSeconds, [self] {
        if (auto* v = self.get()) v->CloseCurrent();
    });
}

void SignInRewardView::CloseCurrent() {
    // The timer, a panel tap and the buttons all end here; the flag lets one of them close a given
    // reward, so no reward is skipped by a second call.
    if (!rewardOpen_) return;
    rewardOpen_ = false;
    engine::Timers::Cancel(autoClose_);
    if (const SignInRewardEntry* e = Current(); e && M::IsThemeReward(*e)) {
        Show(Child("OKBtn"), false);
        Show(Child("UseBtn"), false);
    }
    HideParticles();
    if (auto* a = Anim()) {
        a->SetTrigger("Close");
        if (AllShown()) a->SetTrigger("DescClose");
    } else {
        OnRewardViewCloseFinish();
    }
}

void SignInRewardView::OnRewardViewCloseFinish() {
    // A reward closed while its icon was still loading has not raised the index, so it is opened
    // again here.
    if (!AllShown()) {
        OpenReward();
        return;
    }
    // Closing the board continues the start-up popups (SignInView::OnClosed).
    if (SignInView* b = board_.get()) b->Close();
}

void SignInRewardView::OnPanelTap() {
    engine::Timers::Cancel(autoClose_);
    CloseCurrent();
}

void SignInRewardView::OnOkClick() {
    UIHooks::Get().Log("OnSignInRewardClickOK");
    CloseCurrent();
}

void SignInRewardView::UseBtnClick() {
    UIHooks::Get().Log("OnSignInRewardClickUseNow");
    // The reward on show, taken before the close moves anything on.
    const SignInRewardEntry* shown = Current();
    // A copy, since without an animator `CloseCurrent` runs straight on to the next reward or to
    // closing the board.
    const std::optional<SignInRewardEntry> entry =
        shown ? std::optional<SignInRewardEntry>(*shown) : std::nullopt;
    CloseCurrent();
    if (!entry) return;
    // Themes are looked up by the same resource id that serves as the reward's icon.
    const int res = M::GetRewardIconResId(*entry);
    GameThemeManager* themes = GameThemeManager::Instance();
    auto refresh = [] {
        if (M::Sources().refreshTableLook) M::Sources().refreshTableLook();
    };
    if (M::IsBackgroundReward(*entry)) {
        if (themes)
            themes->RefreshBoard(false, themes->GetBackgroundByResId(res), [refresh](bool) { refresh(); });
    } else if (M::IsCardBackReward(*entry)) {
        if (themes) themes->RefreshBack(res, refresh);
    } else {
        // Rewards that are not themes leave here, so they are not counted as a theme change.
        return;
    }
    UserBehaviourCounters::MarkThemeChanged();
}

void RegisterSignInViews() {
    // The check makes repeated calls harmless, as a name already registered is left alone.
    if (!engine::ComponentRegistry::IsRegistered("SignInView"))
        engine::ComponentRegistry::Register<SignInView>("SignInView");
    if (!engine::ComponentRegistry::IsRegistered("SignInRewardView"))
        engine::ComponentRegistry::Register<SignInRewardView>("SignInRewardView");
}

}  // namespace sol
