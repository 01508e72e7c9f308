#pragma once
// A localised text with an optional picture that may react to a tap and may close itself after a
// count-down. The count-down belongs to the view and ends with it.
#include <memory>

#include "engine/routines/timers.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/localization/localization_base.h"
#include "ui/ui_base_view.h"

namespace sol {

class UIMessageBoxView : public UIBaseView {
public:
    bool Init() override;
    void OnOpening() override;
    void OnOpened() override;
    void OnClosed() override;
    void CloseView() { Close(); }

    const MessageBoxMsg* realMsg() const { return realMsg_.get(); }
    engine::Text* text() const { return text_.get(); }
    engine::Image* image() const { return image_.get(); }

private:
    void OnTap();
    engine::Ref<engine::Text> text_;
    engine::Ref<LocalizationText> textI18n_;
    engine::Ref<engine::Image> image_;
    std::shared_ptr<MessageBoxMsg> realMsg_;
    engine::TimerId countDown_ = 0;
};

}  // namespace sol
