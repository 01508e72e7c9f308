/*
 * Measures how long the banner is seen, and connects the menu to the banner manager, the banner
 * events and that measurement. The tracker drives one named stopwatch from three inputs: banner
 * shown or hidden, menu opened or closed, and session start or end. MenuBannerAds forwards the
 * menu's calls and keeps the event tokens of each owner. Starting and stopping the watch depends
 * on tracking_, so StartTracking has to come before the banner events that should count.
 */
#include "analytics/ads/banner_view_time_tracker.h"

#include <algorithm>

#include "analytics/ads/kp_banner_ad.h"
#include "engine/core/process_state.h"
#include "foundation/game/time_record.h"
#include "foundation/lifecycle/kpf_session_mgr.h"

namespace sol {

BannerViewTimeTracker::~BannerViewTimeTracker() {
    // The session manager may already be gone at the end of the run.
    if (startToken_ || endToken_) {
        // Existing is used here, unlike Instance elsewhere, and its result is checked before use.
        if (auto* mgr = engine::ProcessState::Existing<KPFSessionMgr>()) {
            mgr->RemoveSessionStartListener(startToken_);
            mgr->RemoveSessionEndListener(endToken_);
        }
    }
}

bool BannerViewTimeTracker::Running() const { return TimeRecord::Instance().IsRunning(kWatch); }

void BannerViewTimeTracker::SubscribeSession() {
    KPFSessionMgr& mgr = KPFSessionMgr::Instance();
    // A token of 0 means not subscribed. The checks let StartTracking and OnBannerShown both call
    // this without adding a second listener.
    if (!startToken_) startToken_ = mgr.AddSessionStartListener([this](int) { OnSessionStart(); });
    if (!endToken_) endToken_ = mgr.AddSessionEndListener([this](int64_t) { OnSessionEnd(); });
}

void BannerViewTimeTracker::UnsubscribeSession() {
    if (!startToken_ && !endToken_) return;
    KPFSessionMgr& mgr = KPFSessionMgr::Instance();
    mgr.RemoveSessionStartListener(startToken_);
    mgr.RemoveSessionEndListener(endToken_);
    // Zeroed so that the next SubscribeSession adds the listeners again.
    startToken_ = endToken_ = 0;
}

void BannerViewTimeTracker::StartTracking() {
    tracking_ = true;
    SubscribeSession();
}

void BannerViewTimeTracker::StopTracking() {
    tracking_ = false;
    UnsubscribeSession();
    TimeRecord::Instance().RemoveWatch(kWatch);
    // Goes back to 0 together with the watch; a leftover value would be subtracted from the next
    // game's first reading.
    lastRead_ = 0;
}

void BannerViewTimeTracker::OnBannerShown() {
    // Kept up to date even while not tracking, since the pause and resume calls test it.
    bannerVisible_ = true;
    if (tracking_ && !Running()) {
        TimeRecord::Instance().StartRecord(kWatch);
        SubscribeSession();
    }
}

void BannerViewTimeTracker::OnBannerHidden() {
    bannerVisible_ = false;
    if (tracking_ && Running()) {
        TimeRecord::Instance().StopRecord(kWatch);
        UnsubscribeSession();
    }
}

// Stops the watch but leaves bannerVisible_ and the session listeners alone, so that
// ResumeAfterMenu can start it again. OnBannerHidden clears the flag, and a later resume then does
// nothing.
void BannerViewTimeTracker::PauseForMenu() {
    if (tracking_ && bannerVisible_ && Running()) TimeRecord::Instance().StopRecord(kWatch);
}

void BannerViewTimeTracker::ResumeAfterMenu() {
    if (tracking_ && bannerVisible_ && !Running()) TimeRecord::Instance().StartRecord(kWatch);
}

// Returns the growth since the last read: with a previous total of 2500 ms and a total of 4000 ms
// now, it gives 1500 and remembers 4000. A second read at the same total gives 0, so there should
// be one consumer. A total below the remembered one gives 0, not a negative time.
int64_t BannerViewTimeTracker::TakeShownMs() {
    const int64_t total = TimeRecord::Instance().GetMillisecondsTimeRecord(kWatch);
    const int64_t delta = std::max<int64_t>(0, total - lastRead_);
    lastRead_ = total;
    return delta;
}

// ---- the menu's seam -------------------------------------------------------------------------

void MenuBannerAds::RequestBannerAdIfEnable() {
    SolitaireBannerAdManager::Instance().RequestBannerAdIfEnable();
}

void MenuBannerAds::Subscribe(const void* owner, BannerHandlers handlers) {
    // One owner has one set of tokens. Without this, a second Subscribe would overwrite the old
    // tokens and leave their listeners with no way to be removed.
    Unsubscribe(owner);
    KPBannerAd& ad = KPBannerAd::Instance();
    Tokens t;
    if (handlers.loaded) t.loaded = ad.AddAdLoadedEvent([f = handlers.loaded](const std::string&) { f(); });
    if (handlers.clicked) t.clicked = ad.AddAdClickEvent([f = handlers.clicked](const std::string&) { f(); });
    if (handlers.failed)
        t.failed =
            ad.AddAdFailedEvent([f = handlers.failed](const std::string&, const std::string&) { f(); });
    owners_[owner] = t;
}

void MenuBannerAds::Unsubscribe(const void* owner) {
    auto it = owners_.find(owner);
    if (it == owners_.end()) return;
    KPBannerAd& ad = KPBannerAd::Instance();
    ad.RemoveAdLoadedEvent(it->second.loaded);
    ad.RemoveAdClickEvent(it->second.clicked);
    ad.RemoveAdFailedEvent(it->second.failed);
    owners_.erase(it);
}

void MenuBannerAds::SetVisible(bool visible) {
    if (visible) SolitaireBannerAdManager::Instance().ShowBannerAdIfEnable();
    else SolitaireBannerAdManager::Instance().HideBannerAdIfEnable();
}

void MenuBannerAds::PauseViewTime(bool paused) {
    BannerViewTimeTracker& t = BannerViewTimeTracker::Instance();
    if (paused) t.PauseForMenu();
    else t.ResumeAfterMenu();
}

void MenuBannerAds::BannerShown(bool onScreen) {
    BannerViewTimeTracker& t = BannerViewTimeTracker::Instance();
    // Has to come before the pause, which acts only on a visible banner with a running watch.
    t.OnBannerShown();
    // Loaded under the open menu or a view: it is there, but not seen until they go.
    if (!onScreen) t.PauseForMenu();
}

void MenuBannerAds::BannerHidden() { BannerViewTimeTracker::Instance().OnBannerHidden(); }
void MenuBannerAds::StartViewTime() { BannerViewTimeTracker::Instance().StartTracking(); }
void MenuBannerAds::StopViewTime() { BannerViewTimeTracker::Instance().StopTracking(); }

}  // namespace sol
