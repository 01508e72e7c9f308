#pragma once
// How long the banner is on screen during one game: the stopwatch "ESLogBanner" runs while the
// banner is shown, the menu closed and the app in the foreground.
#include <cstdint>
#include <map>

#include "foundation/singleton.h"
#include "table/banner_ads.h"

namespace sol {

class BannerViewTimeTracker : public Singleton<BannerViewTimeTracker> {
public:
    static constexpr const char* kWatch = "ESLogBanner";

    ~BannerViewTimeTracker();

    void StartTracking();
    // The settlement reads the time before this removes the stopwatch.
    void StopTracking();
    void OnBannerShown();
    void OnBannerHidden();
    void PauseForMenu();
    void ResumeAfterMenu();
    void OnSessionStart() { ResumeAfterMenu(); }
    void OnSessionEnd() { PauseForMenu(); }

    // Milliseconds on screen since the previous read (the per-game counters' source).
    int64_t TakeShownMs();
    bool IsTracking() const { return tracking_; }
    bool IsBannerVisible() const { return bannerVisible_; }

private:
    // Once per game however often the banner comes and goes.
    void SubscribeSession();
    void UnsubscribeSession();
    bool Running() const;

    bool bannerVisible_ = false;
    bool tracking_ = false;
    int startToken_ = 0;
    int endToken_ = 0;
    int64_t lastRead_ = 0;
};

// The bottom menu's banner: the manager's switch-gated calls, the wrapper's events per owner and
// the tracker.
class MenuBannerAds : public IBannerAds {
public:
    void RequestBannerAdIfEnable() override;
    void Subscribe(const void* owner, BannerHandlers handlers) override;
    void Unsubscribe(const void* owner) override;
    void SetVisible(bool visible) override;
    void PauseViewTime(bool paused) override;
    void BannerShown(bool onScreen) override;
    void BannerHidden() override;
    void StartViewTime() override;
    void StopViewTime() override;

private:
    struct Tokens {
        int loaded = 0;
        int clicked = 0;
        int failed = 0;
    };
    std::map<const void*, Tokens> owners_;
};

}  // namespace sol
