/*
 * Shows the result of a won game, fills the experience ring and then starts the next game.
 * UIWinningPage handles the lifecycle and the buttons and forwards clip events to its
 * UIWinningView panel, which does the drawing. InitDisplay resets the panel, SetViewData and
 * PlayAnimation follow once the page is open, and a clip event calls StartUpgradeProgress, whose
 * finish callback leads to the UpgradeWinEnd trigger. levelChanged_, tapCount_ and skipped_ decide
 * how long that last stretch takes and what a tap on the mask does. The buttons only store
 * nextKind_ and close; OnClosed hands it to StartNextGameAfterWin.
 */
#include "ui/views/ui_winning_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game/game_session_data.h"
#include "core/game/game_variant.h"
#include "core/player/game_stats_recorder.h"
#include "core/player/play_time_tracker.h"
#include "core/player/player_level_manager.h"
#include "core/player/user_behaviour_counters.h"
#include "core/player/user_data_db.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/fx/particle_system.h"
#include "engine/routines/timers.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kpf_time_utils.h"
#include "ui/game_end_services.h"
#include "ui/localization/localization_base.h"
#include "ui/ui_hooks.h"
#include "ui/views/upgrade_progress.h"

namespace sol {
namespace {

constexpr float kPi = 3.14159265358979f;

template <class T>
T* Find(engine::Node* root, const char* path) {
    engine::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<T>() : nullptr;
}

void SetAlpha(engine::Node* n, float a) {
    if (auto* g = n ? n->GetComponent<engine::Graphic>() : nullptr) g->color.a = a;
}

// Gives fades their starting value, so a new one continues from what is on screen. A node without
// a graphic counts as fully transparent.
float Alpha(engine::Node* n) {
    auto* g = n ? n->GetComponent<engine::Graphic>() : nullptr;
    return g ? g->color.a : 0.f;
}

}  // namespace

// Joins two sources: the last stored round decides the variant whose records are shown, while the
// current score, time and moves come from the live session. If no round is stored, the variant
// flags keep their defaults.
WinningViewData WinningViewData::Read() {
    WinningViewData d;
    if (auto round = UserDataDB::Instance().GetLastRound()) {
        d.drawOne = round->playMode == 1;
        d.vegas = round->roundMode == 1;
    }
    d.titleId = d.drawOne ? 102023 : 102023 + 1;
    const GameVariant variant{d.drawOne, d.vegas, GameModeType::traditional};
    d.bestScore = std::to_string(GamePrefsStore::GetHighestScore(variant));
    d.bestTime = GameStatsRecorder::FormatFastestTime(variant);
    const int step = GamePrefsStore::GetShortestStep(variant);
    // NoneYet marks a variant without a record and must not reach the label as a number, so it
    // becomes 0.
    d.bestMoves = std::to_string(step == GameStatsRecorder::NoneYet ? 0 : step);
    const KPDateTime now = KPFTimeUtils::GetCurrentDateTime();
    char date[16];
    // Two digits each for month, day and year make 8 characters, well within the buffer.
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", now.Month(), now.Day(), now.Year() % 100);
    d.date = date;
    const GameSessionData& live = GameSessionData::Instance();
    d.curScore = std::to_string(live.Score());
    d.curTime = PlayTimeTracker::FormatDuration(live.GameTime());
    d.curMoves = std::to_string(live.MoveCount());
    return d;
}

// --- the panel ------------------------------------------------------------------------------

engine::Text* UIWinningView::Label(const std::string& path) const {
    return Find<engine::Text>(node(), path.c_str());
}

void UIWinningView::Init() {
    // A second call would add the mask's listener again, and each tap would then count twice.
    if (initDone_) return;
    initDone_ = true;
    engine::Node* root = node();
    skipMask_ = root->Find("SkipMask");
    skipMaskButton_ = Find<engine::Button>(root, "SkipMask");
    title_ = Find<LocalizationText>(root, "Panel/Title");
    curScore_ = Find<engine::Text>(root, "Panel/Score/Value");
    curTime_ = Find<engine::Text>(root, "Panel/Time/Value");
    curMoves_ = Find<engine::Text>(root, "Panel/Moves/Value");
    bestScore_ = Find<engine::Text>(root, "Panel/Score/Best");
    bestTime_ = Find<engine::Text>(root, "Panel/Time/Best");
    bestMoves_ = Find<engine::Text>(root, "Panel/Moves/Best");
    date_ = Find<engine::Text>(root, "Panel/Date");
    level_ = Find<engine::Text>(root, "Ring/Level");
    exp_ = Find<engine::Text>(root, "Ring/Exp");
    upgradeProgress_ = Find<engine::Image>(root, "Ring/Progress");
    if (auto* ring = upgradeProgress_.get()) {
        // The ring fills clockwise from the top, where its head particle starts.
        ring->type = engine::Image::Type::Filled;
        ring->fillMethod = engine::Image::FillMethod::Radial360;
        ring->fillOrigin = engine::Image::Top;
        ring->fillClockwise = true;
    }
    lightCircle_ = root->Find("Ring/LightCircle");
    lightBack_ = root->Find("Ring/LightBack");
    lightRound_ = root->Find("Ring/LightRound");
    particleProgress_ = root->Find("Ring/Progress/ParticleProgress");
    particleUpgrade1_ = root->Find("Ring/ParticleUpgrade1");
    particleUpgrade2_ = root->Find("Ring/ParticleUpgrade2");
    particleUpgrade3_ = root->Find("Ring/ParticleUpgrade3");
    engine::Ref<UIWinningView> self(this);
    if (auto* b = skipMaskButton_.get())
        b->AddListener([self] {
            if (auto* v = self.get()) v->BgButtonClick();
        });
}

void UIWinningView::InitDisplay() {
    tapCount_ = 0;
    const PlayerLevelManager& m = PlayerLevelManager::Instance();
    SetText(level_.get(), std::to_string(m.Level()));
    if (auto* ring = upgradeProgress_.get()) ring->fillAmount = m.LevelProgress();
    SetText(exp_.get(), "0");
    for (engine::Node* n :
         {particleProgress_.get(), particleUpgrade1_.get(), particleUpgrade2_.get(), particleUpgrade3_.get()})
        Show(n, false);
    // Relies on the manager still holding the level from before the win while the database has the
    // one after it: 4 against 5 is a level-up. It has to be read before the finish callback calls
    // Reload, which is why the answer is kept in a field.
    levelChanged_ = m.Level() < UserDataDB::Instance().GetPlayerLevel();
    Show(lightBack_.get(), false);
    SetAlpha(lightRound_.get(), 0.f);
    // The ring and its skip mask wait for the ring's clip.
    Show(skipMask_.get(), false);
}

void UIWinningView::SetViewData() {
    const WinningViewData d = WinningViewData::Read();
    SetText(bestScore_.get(), d.bestScore);
    SetText(bestTime_.get(), d.bestTime);
    SetText(bestMoves_.get(), d.bestMoves);
    SetText(date_.get(), d.date);
    if (auto* t = title_.get()) t->SetI18N(d.titleId);
    SetText(curScore_.get(), d.curScore);
    SetText(curTime_.get(), d.curTime);
    SetText(curMoves_.get(), d.curMoves);
}

void UIWinningView::SetTrigger(const std::string& name) {
    // The animator belongs to the page, which hands it over before calling Init; without one the
    // triggers are dropped.
    if (auto* a = animator_.get()) a->SetTrigger(name);
}

void UIWinningView::PlayAnimation() {
    UIHooks::Get().Log("WinAniViewed");
    SetTrigger(PlayerLevelManager::Instance().IsShownInWinning() ? "UpgradeWinStart" : "Win");
}

float UIWinningView::LightScale(bool levelChanged, int gain, int need) {
    if (levelChanged || need <= 0 || need < gain) return 1.3f;
    return 1.f + std::min(0.3f, static_cast<float>(gain) / static_cast<float>(need) * 0.3f);
}

void UIWinningView::StartUpgradeProgress() {
    // The mask covers the page while the ring runs, so that taps reach BgButtonClick; the steps
    // that end the run take it away again.
    Show(skipMask_.get(), true);
    PlayerLevelManager& m = PlayerLevelManager::Instance();
    const int gain = m.lastExpGain;
    if (gain < 1) {
        // Nothing to fill: the ring ends at once so the buttons still come.
        OnUpGradeProgressFinishCallback(m.Level());
        return;
    }
    SetText(exp_.get(), std::to_string(gain));
    UpgradeProgress* progress = UpgradeProgress::On(node());
    progress_ = progress;
    // The callbacks are bound before the start so that none of the run is missed.
    progress->BindCallbacks(this);
    const float t =
        progress->StartProgress(upgradeProgress_.get(), RingSpeed, UpgradeProgress::ProgressType::Circle);
    // The time returned is used as the tween length below, so without one there is neither head
    // particle nor light.
    if (t <= 0) return;
    Show(particleProgress_.get(), true);
    if (engine::Node* light = lightCircle_.get()) {
        light->rect().scale = {1, 1};
        SetAlpha(light, 0.f);
        const float s = LightScale(levelChanged_, gain, m.GetLevelExp(m.Level()));
        engine::Ref<engine::Node> l(light);
        // An earlier light sequence would go on writing the same scale and alpha, so it is stopped
        // before the new one takes its place.
        ringLight_.Kill();
        ringLight_ = engine::Tweens::NewSequence(ownerId());
        ringLight_.Append(engine::Tweens::Scale(ownerId(), {1, 1}, {s, s}, t, [l](engine::Float2 v) {
            if (auto* n = l.get()) n->rect().scale = {v.x, v.y};
        }));
        // Inserted at 0 to run together with the scaling. Both last t, so the light is largest and
        // brightest just as the ring stops.
        ringLight_.Insert(
            0, engine::Tweens::Fade(ownerId(), 0.f, 1.f, t, [l](float a) { SetAlpha(l.get(), a); }));
    }
}

// Moves the head particle along the ring to the end of the filled part, at a radius of half the
// ring's width.
void UIWinningView::OnUpgradeProgressLoadingCallback(int, float position) {
    engine::Node* head = particleProgress_.get();
    engine::Image* ring = upgradeProgress_.get();
    if (!head || !ring) return;
    const float p = UpgradeProgress::_getMax1(position);
    const float r = ring->node()->Size().x * 0.5f;
    // Clockwise from the top.
    const float angle = 2.f * kPi * p;
    // Sine for x and cosine for y start at the top and go clockwise: a fraction of 0 gives (0, r),
    // and 0.25 gives (r, 0) on the right.
    head->rect().anchoredPosition = {r * std::sin(angle), r * std::cos(angle)};
}

void UIWinningView::PlayParticle(engine::Node* n) {
    if (!n) return;
    n->SetActive(true);
    if (auto* ps = n->GetComponent<engine::fx::ParticleSystem>()) ps->Play();
}

// Brings the level label and the bursts up to date as a level is passed; the final label is set
// again by the finish callback.
void UIWinningView::OnUpgradeOneLevelCallback(int level) {
    SetText(level_.get(), std::to_string(level));
    PlayParticle(particleUpgrade1_.get());
    PlayParticle(particleUpgrade2_.get());
    PlayParticle(particleUpgrade3_.get());
}

void UIWinningView::OnUpGradeProgressFinishCallback(int endLevel) {
    // Once the ring has ended by itself there is no fill left to skip, so the first tap's turn is
    // used up and the next tap counts as the second. If the player has tapped already, the count
    // stays as it is.
    if (tapCount_ == 0) tapCount_ = 1;
    ringLight_.Kill();
    if (engine::Node* light = lightCircle_.get()) {
        engine::Ref<engine::Node> l(light);
        auto scale = [l](engine::Float2 v) {
            if (auto* n = l.get()) n->rect().scale = {v.x, v.y};
        };
        auto fade = [l](float a) { SetAlpha(l.get(), a); };
        // Read after the Kill, so the closing sequence starts from the size where the old one
        // stopped and the light does not jump.
        const engine::Float2 now{light->rect().scale.x, light->rect().scale.y};
        ringLight_ = engine::Tweens::NewSequence(ownerId());
        // After a level-up the light dips to 0.9 and returns to 1 in 0.4 s, fading out during the
        // first 0.2 s. Otherwise it shrinks to 1 over 0.7 s and is invisible after 0.35 s.
        if (levelChanged_) {
            ringLight_.Append(engine::Tweens::Scale(ownerId(), now, {0.9f, 0.9f}, 0.2, scale));
            ringLight_.Append(engine::Tweens::Scale(ownerId(), {0.9f, 0.9f}, {1, 1}, 0.2, scale));
            ringLight_.Insert(0, engine::Tweens::Fade(ownerId(), Alpha(light), 0.f, 0.2, fade));
        } else {
            ringLight_.Append(engine::Tweens::Scale(ownerId(), now, {1, 1}, 0.7, scale));
            ringLight_.Insert(0, engine::Tweens::Fade(ownerId(), Alpha(light), 0.f, 0.35, fade));
        }
    }
    // An end level of 0 or less leaves the label as it was.
    if (endLevel > 0) SetText(level_.get(), std::to_string(endLevel));
    Show(lightBack_.get(), levelChanged_);
    Show(particleProgress_.get(), false);
    // From here on the manager's level can no longer tell whether a level was gained; the code
    // below uses levelChanged_.
    PlayerLevelManager::Instance().Reload();
    engine::Ref<UIWinningView> self(this);
    if (levelChanged_) {
        roundLight_.Kill();
        if (engine::Node* round = lightRound_.get()) {
            engine::Ref<engine::Node> r(round);
            roundLight_ = engine::Tweens::NewSequence(ownerId());
            roundLight_.Append(engine::Tweens::Fade(ownerId(), Alpha(round), 1.f, 0.2,
                                                    [r](float a) { SetAlpha(r.get(), a); }));
            // Turns at 36 per second for up to 1000 s beside the fade-in, so in practice it ends
            // only when DeleteAllAnim kills roundLight_.
            roundLight_.Insert(0, engine::Tweens::Value(ownerId(), 0.f, -3600.f, 100.0, [r](float z) {
                                      if (auto* n = r.get()) n->rect().rotation = z;
                                  }).SetLoops(10));
        }
        // The mask stays up during this wait so that a second tap can cut it short.
        engine::Timers::After(ownerId(), LevelEndSeconds, [self] {
            if (auto* v = self.get()) v->EndRoundStep();
        });
    } else {
        // Without a level-up there is nothing more to skip, so the mask goes at once and only the
        // end trigger waits.
        Show(skipMask_.get(), false);
        engine::Timers::After(ownerId(), NoLevelEndSeconds, [self] {
            if (auto* v = self.get()) v->SetTrigger("UpgradeWinEnd");
        });
    }
}

// The timer started by the finish callback still fires after the player has skipped. In that case
// the mask is already gone and the trigger already sent, so this only clears skipped_ and does not
// send it twice.
void UIWinningView::EndRoundStep() {
    if (!skipped_) {
        Show(skipMask_.get(), false);
        SetTrigger("UpgradeWinEnd");
    }
    skipped_ = false;
}

// The count is read before it is raised. The first tap, at 0, asks the progress to skip its fill;
// the second, at 1, ends the level-up effects. Later taps do nothing, nor does a second one
// without a level-up.
void UIWinningView::BgButtonClick() {
    const int before = tapCount_++;
    if (before == 0) {
        if (auto* p = progress_.get()) p->SkipAnim();
    } else if (before == 1 && levelChanged_) {
        DeleteAllAnim();
        // Tells EndRoundStep, whose timer is left running, that the end trigger has been sent
        // here.
        skipped_ = true;
        Show(skipMask_.get(), false);
        SetTrigger("UpgradeWinEnd");
    }
}

void UIWinningView::DeleteAllAnim() {
    ringLight_.Kill();
    roundLight_.Kill();
    // Empty sequences replace the killed ones, so this can be called again, as happens when the
    // page closes and the panel is later destroyed.
    ringLight_ = {};
    roundLight_ = {};
}

void UIWinningView::OnDestroy() {
    DeleteAllAnim();
    // DeleteAllAnim stops only the tweens; the delayed end steps are timers and need their own
    // cancel.
    engine::Timers::CancelAll(ownerId());
}

void UIWinningView::OnWinPageViewed() { UIHooks::Get().Log("WinPageViewed"); }
void UIWinningView::OnWinResultViewed() { UIHooks::Get().Log("WinResultViewed"); }

// --- the page -------------------------------------------------------------------------------

bool UIWinningPage::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Node* panelNode = node()->Find("WinningView");
    UIWinningView* panel = panelNode ? panelNode->GetComponent<UIWinningView>() : nullptr;
    // Everything the page shows is drawn by the panel, so a template without it fails to open. The
    // two buttons may be missing.
    if (!panel) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI,
                        "UIWinningPage: the template has no WinningView panel");
        return false;
    }
    panel_ = panel;
    // The animator has to be in place before any step of the panel fires a trigger.
    panel->SetAnimator(GetAnimator());
    panel->Init();
    btnReplay_ = Find<engine::Button>(node(), "Buttons/BtnReplay");
    btnNewDeal_ = Find<engine::Button>(node(), "Buttons/BtnNewDeal");
    engine::Ref<UIWinningPage> self(this);
    if (auto* b = btnReplay_.get())
        b->AddListener([self] {
            if (auto* v = self.get()) v->OnReplayClick();
        });
    if (auto* b = btnNewDeal_.get())
        b->AddListener([self] {
            if (auto* v = self.get()) v->OnNewDealClick();
        });
    return true;
}

void UIWinningPage::RegisterAnimationEvents(engine::Animator& animator) {
    UIBaseView::RegisterAnimationEvents(animator);
    engine::Ref<UIWinningPage> self(this);
    // Clip events reach the page's animator but the work is the panel's, so each handler looks up
    // both and does nothing if either has gone.
    auto forward = [self](void (UIWinningView::*step)()) {
        return [self, step] {
            if (auto* page = self.get())
                if (auto* panel = page->panel_.get()) (panel->*step)();
        };
    };
    animator.SetEventHandler("StartUpgradeProgress", forward(&UIWinningView::StartUpgradeProgress));
    animator.SetEventHandler("OnWinPageViewed", forward(&UIWinningView::OnWinPageViewed));
    animator.SetEventHandler("OnWinResultViewed", forward(&UIWinningView::OnWinResultViewed));
}

void UIWinningPage::OnOpening() {
    UIBaseView::OnOpening();
    GameEndServices::Impacts().OnWinning();
    // Resets the ring, particles and mask while the page is still opening, so that nothing from an
    // earlier win shows when the clip starts.
    if (auto* p = panel_.get()) p->InitDisplay();
}

void UIWinningPage::OnOpened() {
    UIBaseView::OnOpened();
    if (auto* p = panel_.get()) {
        // The labels are filled before the trigger, so the clip reveals finished text.
        p->SetViewData();
        p->PlayAnimation();
    }
    UIHooks::Get().Log("GameWon");
    UserBehaviourCounters::SetInMainPage(0);
    UIHooks::Get().Log("PageShow win_result");
}

void UIWinningPage::OnNewDealClick() {
    KPLog::Log("winning page click new deal +_+_+_+_+_+_+_+_");
    UIHooks::Get().Log("WinAniEnded");
    UIHooks::Get().Log("WinNewGameClicked");
    // The click only records the choice; the game starts from OnClosed once the page is closed.
    nextKind_ = NewGameMode::Deal;
    Close();
}

void UIWinningPage::OnReplayClick() {
    KPLog::Log("winning page click replay -_-_-_-_-_-_-_-_");
    UIHooks::Get().Log("WinAniEnded");
    UIHooks::Get().Log("WinReplayClicked");
    nextKind_ = NewGameMode::Replay;
    Close();
}

void UIWinningPage::OnClosed() {
    // Runs for any close, including one without a button press.
    StartNextGameAfterWin(nextKind_);
    UIBaseView::OnClosed();
    if (auto* p = panel_.get()) p->DeleteAllAnim();
}

// Decides what follows the win, and only the first match runs: a due questionnaire, then a gift,
// then the table itself. The first two receive kind along with the call, because no game is
// started here in their case.
void StartNextGameAfterWin(NewGameMode kind) {
    // A page closed without a choice still leads to a new deal.
    if (kind == NewGameMode::None) kind = NewGameMode::Deal;
    IQuestionnaire& q = GameEndServices::Questionnaire();
    IBackgroundGifts& gifts = GameEndServices::Gifts();
    if (q.CheckInvestigationState()) {
        q.OpenInvestigationView(OpenFromPage::Game, kind, nullptr);
    } else if (gifts.CheckWinningAmount(gifts.GetWinningAmount(), true)) {
        gifts.SendGift(kind, true);
    } else if (IGameEndTable* table = GameEndServices::Table()) {
        table->StartNewGame(kind);
    } else {
        KPLog::Log("win page closed without a table; no game starts");
    }
}

}  // namespace sol
