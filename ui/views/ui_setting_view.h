#pragma once
// The settings screen (81010). Of its entries this one holds the theme entry ("themeButton", or
// "themeButton2" with the newer theme layout) with a preview of the cards in use, and the
// random-background switch; the back button closes it.
#include "engine/scene/object.h"
#include "ui/ui_base_view.h"

namespace sol {

class SwitchButton;

class UISettingView : public UIBaseView {
public:
    // The four sample cards of the theme preview: the ace, jack, queen and king of hearts.
    static constexpr int kPreviewCards[4] = {1, 41, 45, 49};

    bool Init() override;
    void OnOpening() override;
    void OnResume() override;
    void OnBackPressed() override { Close(); }

    void OnThemeClick();
    void OnRandomBackgroundClick();
    bool randomBackgroundOn() const { return randomBackground_; }

private:
    void RefreshThemePreview();
    engine::Ref<SwitchButton> randomSwitch_;
    bool randomBackground_ = false;
};

}  // namespace sol
