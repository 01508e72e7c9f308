#pragma once
// The general two-button dialog (quit question, settings confirmations), filled from a
// TwoButtonDialogMsg: title, window picture, and per button a text, a picture and an action.
// The actions close the dialog themselves; each opening binds only its own actions.
#include "engine/scene/object.h"
#include "engine/ui/button.h"
#include "ui/ui_base_view.h"

namespace sol {

class UIPushWindowView : public UIBaseView {
public:
    bool Init() override;
    void Start() override;
    void OnOpening() override;
    void OnClosing() override;

    // 0: the two-button panel; 1: the one-button panel of the template.
    int mode = 0;
    engine::Ref<engine::Node> pushOne, pushTwo;
    engine::Ref<engine::Button> leftButton, rightButton, oneButton;

private:
    void ShowMode();
};

}  // namespace sol
