#pragma once
// What the table needs of later modules: the interstitial ad before a new game, the win animation
// and the effects. Those modules register their implementations at start-up (Services, or the
// named setters below); until then the stand-ins answer (no ad is ever due; a win animation that
// ends at once; no effects).
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "table/table_effects.h"

namespace sol {

class TableCardView;
using WinPiles = std::vector<std::vector<TableCardView*>>;

struct InterstitialHandlers {
    std::function<void()> shown;
    std::function<void()> failed;
    std::function<void()> clicked;
};

class NoInterstitialAds;

class IInterstitialAds {
public:
    using Default = NoInterstitialAds;
    virtual ~IInterstitialAds() = default;
    // The interstitial of this opportunity is switched on and due in this round.
    virtual bool IsInterstitialDue(std::string_view opportunity) = 0;
    // Asks for the interstitial; exactly one of shown or failed should follow.
    virtual void ShowInterstitial(std::string_view opportunity, const InterstitialHandlers& handlers) = 0;
    virtual void RemoveHandlers() = 0;
};

class NoInterstitialAds : public IInterstitialAds {
public:
    bool IsInterstitialDue(std::string_view) override { return false; }
    void ShowInterstitial(std::string_view, const InterstitialHandlers& handlers) override {
        if (handlers.failed) handlers.failed();
    }
    void RemoveHandlers() override {}
};

class ImmediateWinAnim;

class IWinAnimPlayer {
public:
    using Default = ImmediateWinAnim;
    virtual ~IWinAnimPlayer() = default;
    // Plays the win animation over the four foundation piles (bottom card first); `done` runs at
    // most once, when the animation ends.
    virtual void PlayWinAnim(const WinPiles& piles, std::function<void()> done) = 0;
    virtual void SkipAnim() = 0;
    virtual bool IsPlaying() const = 0;
};

class ImmediateWinAnim : public IWinAnimPlayer {
public:
    void PlayWinAnim(const WinPiles&, std::function<void()> done) override {
        if (done) done();
    }
    void SkipAnim() override {}
    bool IsPlaying() const override { return false; }
};

class TableServices {
public:
    static IInterstitialAds& Ads();
    static IWinAnimPlayer& WinAnim();
    static ITableEffects& Effects();
    static void SetAds(std::shared_ptr<IInterstitialAds> ads);
    // Not owned: the win-animation manager registers itself while it lives.
    static void SetWinAnim(IWinAnimPlayer* player);
    // None puts the silent stand-in back.
    static void SetEffects(std::shared_ptr<ITableEffects> effects);
    static void ResetForTests();
};

}  // namespace sol
