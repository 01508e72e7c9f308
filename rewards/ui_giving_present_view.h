#pragma once
// The gift view of a background won in free play: its picture, the wins to the next gift, OK
// and "use now". However it closes, the game the player asked for starts.
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/ui_base_view.h"

namespace sol {

class UIGivingPresentView : public UIBaseView {
public:
    static constexpr int kNextGiftTextId = 102034;
    static constexpr int kFatalDomain = 10;

    bool Init() override;
    void OnOpening() override;
    void OnClosed() override;

    void OnOkClick();
    void OnUseNowClick();

    // The text of the wins to the next gift: empty unless the count is a threshold with one after it.
    static std::string NextGiftText(int winCount, std::vector<int> thresholds);
    int ResId() const { return resId_; }

private:
    engine::Ref<engine::Text> content_;
    engine::Ref<engine::RawImage> giftBackgroundImage_;
    int winCount_ = 0;
    int resId_ = 0;
    bool answered_ = false;
};

}  // namespace sol
