/*
 * Shows one message record at a time: OnOpening copies its text, picture and position into the
 * prefab's nodes, OnOpened starts the optional count-down, and OnClosed stops it and runs the
 * record's closing action. The record stays in realMsg_ between these steps, and -1 in a numeric
 * field means "not given", which leaves the prefab's value or skips the step.
 */
#include "ui/views/ui_message_box_view.h"

#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "foundation/log/kp_log.h"
#include "resources/assets_cache.h"

namespace sol {

bool UIMessageBoxView::Init() {
    if (!UIBaseView::Init()) return false;
    if (engine::Node* t = node()->Find("Panel/Text")) {
        text_ = t->GetComponent<engine::Text>();
        textI18n_ = t->GetComponent<LocalizationText>();
    }
    if (engine::Node* i = node()->Find("Panel/Image")) image_ = i->GetComponent<engine::Image>();
    // The tap target is the view's own node, which gets a button if the prefab has none.
    auto* button = node()->GetComponent<engine::Button>();
    if (!button) button = node()->AddComponent<engine::Button>();
    engine::Ref<UIMessageBoxView> self(this);
    button->AddListener([self] {
        if (auto* v = self.get()) v->OnTap();
    });
    return true;
}

void UIMessageBoxView::OnOpening() {
    UIBaseView::OnOpening();
    realMsg_ = std::dynamic_pointer_cast<MessageBoxMsg>(GetMsg());
    // Later steps read realMsg_, so a message of another type is logged and replaced by a default
    // record instead of leaving null.
    if (!realMsg_) {
        realMsg_ = std::make_shared<MessageBoxMsg>(-1, 18000, -1, nullptr, -1, nullptr);
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI, "msg 传递错误，UIToastView");
    }
    if (realMsg_->textId != -1) {
        if (auto* i18n = textI18n_.get()) i18n->SetI18N(realMsg_->textId);
    }
    if (auto* img = image_.get()) {
        // A ready sprite wins over a resource id; with neither, the picture is hidden.
        bool show = realMsg_->sprite || realMsg_->resId != -1;
        img->node()->SetActive(show);
        if (realMsg_->sprite) {
            img->sprite = realMsg_->sprite;
        } else if (realMsg_->resId != -1) {
            // The asset may arrive after the view is gone, so the callback holds a Ref to the
            // image and tests it.
            engine::Ref<engine::Image> target(img);
            AssetsCache::Instance().GetAssetsOfType(
                realMsg_->resId, engine::assets::AssetType::Sprite,
                [target](engine::assets::AssetPtr asset) {
                    auto* image = target.get();
                    if (!image) return;
                    // The resource may be a sprite or a plain texture; a texture is wrapped whole
                    // as a sprite, and anything else leaves the picture unchanged.
                    if (auto s = engine::assets::As<engine::assets::SpriteAsset>(asset))
                        image->sprite = s->sprite;
                    else if (auto t = engine::assets::As<engine::assets::TextureAsset>(asset))
                        image->sprite = engine::Sprite::Whole(t->texture);
                },
                false);
        }
    }
    if (realMsg_->distanceWithBottom != -1)
        node()->rect().anchoredPosition.y = static_cast<float>(realMsg_->distanceWithBottom);
}

void UIMessageBoxView::OnTap() {
    // A tap only runs the action; closing the box is left to that action or the count-down.
    if (realMsg_ && realMsg_->buttonClickAction) realMsg_->buttonClickAction();
}

void UIMessageBoxView::OnOpened() {
    UIBaseView::OnOpened();
    if (realMsg_ && realMsg_->countDownSeconds != -1) {
        engine::Ref<UIMessageBoxView> self(this);
        // Owned by this view: destroying the view cancels it.
        countDown_ = engine::Timers::After(ownerId(), realMsg_->countDownSeconds, [self] {
            if (auto* v = self.get()) v->CloseView();
        });
    }
}

void UIMessageBoxView::OnClosed() {
    // Cancelled here so that a box closed early does not leave a timer that would close its next
    // opening.
    engine::Timers::Cancel(countDown_);
    countDown_ = 0;
    // The local pointer keeps the record alive through the base call and the action, whatever they
    // do to this view.
    auto msg = realMsg_;
    UIBaseView::OnClosed();
    if (msg && msg->onClosedAction) msg->onClosedAction();
}

}  // namespace sol
