#pragma once
// The banner under the table, as the bottom menu and the table need it. The ad module registers
// the real banner; until then the stand-in requests nothing and never loads, so the menu's banner
// handlers simply never run.
#include <functional>
#include <memory>

#include "foundation/services.h"

namespace sol {

struct BannerHandlers {
    std::function<void()> loaded;
    std::function<void()> clicked;
    std::function<void()> failed;
};

class NoBannerAds;

class IBannerAds {
public:
    using Default = NoBannerAds;
    virtual ~IBannerAds() = default;
    virtual void RequestBannerAdIfEnable() = 0;
    virtual void Subscribe(const void* owner, BannerHandlers handlers) = 0;
    virtual void Unsubscribe(const void* owner) = 0;
    virtual void SetVisible(bool visible) = 0;
    // The banner view-time tracker: paused while the menu covers the banner.
    virtual void PauseViewTime(bool paused) = 0;
    // The banner has loaded; it counts as seen only while it is on screen.
    virtual void BannerShown(bool onScreen) = 0;
    virtual void BannerHidden() = 0;
    // One game's view time: from the start of a new or restored game to its settlement.
    virtual void StartViewTime() = 0;
    virtual void StopViewTime() = 0;
};

class NoBannerAds : public IBannerAds {
public:
    void RequestBannerAdIfEnable() override {}
    void Subscribe(const void*, BannerHandlers) override {}
    void Unsubscribe(const void*) override {}
    void SetVisible(bool) override {}
    void PauseViewTime(bool) override {}
    void BannerShown(bool) override {}
    void BannerHidden() override {}
    void StartViewTime() override {}
    void StopViewTime() override {}
};

class BannerAds {
public:
    static IBannerAds& Get() { return Services::Get<IBannerAds>(); }
    // None puts the stand-in back.
    static void Set(std::shared_ptr<IBannerAds> ads) { Services::Register<IBannerAds>(std::move(ads)); }
};

}  // namespace sol
