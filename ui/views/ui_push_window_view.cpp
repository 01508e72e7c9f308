/*
 * Fills a prefab dialog from the message at each opening and strips the button actions again at
 * closing. The prefab holds two panels, pushOne and pushTwo, and `mode` decides which is visible;
 * a TwoButtonDialogMsg always selects pushOne.
 */
#include "ui/views/ui_push_window_view.h"

#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "ui/localization/localization_base.h"

namespace sol {
namespace {

engine::Button* ButtonAt(engine::Node* root, const char* path) {
    engine::Node* n = root ? root->Find(path) : nullptr;
    return n ? n->GetComponent<engine::Button>() : nullptr;
}

void SetTextId(engine::Node* n, int id) {
    if (!n) return;
    if (auto* l = n->GetComponent<LocalizationText>()) l->SetI18N(id);
}

void SetSprite(engine::Node* n, const engine::SpritePtr& sprite) {
    // A null sprite means "keep the present picture", not "clear it".
    if (!n || !sprite) return;
    if (auto* img = n->GetComponent<engine::Image>()) img->sprite = sprite;
}

// One button of the dialog: its text, its picture when given, its action.
void FillButton(engine::Button* b, int textId, const engine::SpritePtr& sprite,
                const std::function<void()>& action) {
    if (!b) return;
    SetTextId(b->node()->Find("Text"), textId);
    SetSprite(b->node(), sprite);
    // An empty action is not bound, because calling an empty std::function throws.
    if (action) b->AddListener(action);
}

}  // namespace

bool UIPushWindowView::Init() {
    if (!UIBaseView::Init()) return false;
    pushOne = node()->Find("pushOne");
    pushTwo = node()->Find("pushTwo");
    leftButton = ButtonAt(pushOne.get(), "BottomList/LeftButton");
    rightButton = ButtonAt(pushOne.get(), "BottomList/RightButton");
    oneButton = ButtonAt(pushTwo.get(), "Button");
    // pushOne and its two buttons are required, pushTwo and its button are optional.
    return pushOne && leftButton && rightButton;
}

void UIPushWindowView::ShowMode() {
    if (engine::Node* n = pushOne.get()) n->SetActive(mode != 1);
    if (engine::Node* n = pushTwo.get()) n->SetActive(mode == 1);
}

// Brings the panels in line with `mode` even if no message ever fills the dialog.
void UIPushWindowView::Start() { ShowMode(); }

void UIPushWindowView::OnOpening() {
    UIBaseView::OnOpening();
    auto* msg = MsgAs<TwoButtonDialogMsg>();
    // Another record, or none: the template's content stays and no action is bound.
    if (!msg) return;
    // Resets a mode of 1 left from before, which would hide the panel filled below.
    mode = 0;
    ShowMode();
    // Used without a null test because Init fails when pushOne is missing.
    engine::Node* panel = pushOne.get();
    SetTextId(panel->Find("Title"), msg->titleTextId);
    SetSprite(panel, msg->windowSprite);
    FillButton(leftButton.get(), msg->leftTextId, msg->leftSprite, msg->leftAction);
    FillButton(rightButton.get(), msg->rightTextId, msg->rightSprite, msg->rightAction);
}

void UIPushWindowView::OnClosing() {
    UIBaseView::OnClosing();
    // FillButton adds listeners and does not replace them, so without this a second opening would
    // run the first opening's actions too.
    for (auto* b : {leftButton.get(), rightButton.get(), oneButton.get()})
        if (b) b->RemoveAllListeners();
}

}  // namespace sol
