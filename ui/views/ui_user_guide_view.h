#pragma once
// How to play (81008): the rules on pages of a pager. Opened from the settings screen (1) or
// from the new player's guidance tip (0); from the tip, closing reports how long the guide was
// read and lets the table's next prompt come.
#include <cstdint>

#include "engine/scene/object.h"
#include "ui/ui_base_view.h"

namespace sol {

class CustomViewPager;

class UIUserGuideView : public UIBaseView {
public:
    static constexpr const char* kPager = "Panel/Pager";

    bool Init() override;
    void OnOpened() override;
    void OnClosed() override;
    void OnBackPressed() override { Close(); }
    void OnPrevClick();
    void OnNextClick();
    void Update() override;
    CustomViewPager* pager() const { return pager_.get(); }
    // The guide time of an opening of `elapsedMs`, in whole seconds.
    static int64_t GuideSeconds(int64_t elapsedMs) { return elapsedMs > 0 ? elapsedMs / 1000 : 0; }

private:
    void ShowPage(int page);
    engine::Ref<CustomViewPager> pager_;
    int64_t openedAtMs_ = 0;
    int shownPage_ = -1;
};

}  // namespace sol
