#pragma once
// The update notices of the main page: the installed version's release notes (what's new) and
// the tip that a newer version is out, whose confirm button opens the store page. A flow that
// waits on either opens it with a ClosedCallbackMsg.
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "ui/ui_base_view.h"

namespace sol {

class UIWhatsNewView : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnBtnClick();
    // Entries added at the last opening.
    int EntryCount() const { return entries_; }

private:
    engine::Ref<engine::Button> btn_;
    engine::Ref<engine::Node> item_, content_;
    int entries_ = 0;
};

class UIUpdateVersionTipView : public UIBaseView {
public:
    bool Init() override;
    void OnOpened() override;
    void OnCancelClick();
    void OnConfirmClick();

private:
    engine::Ref<engine::Button> cancel_, confirm_;
};

}  // namespace sol
