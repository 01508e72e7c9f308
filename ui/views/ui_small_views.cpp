/*
 * Implements three small views: a mask that takes clicks and ignores them, a popup that shows the
 * session score until its animation ends, and a tip with two buttons. Popup and tip close first
 * and then pass control on through UIHooks, so what follows them in the game or at startup depends
 * on those calls. Callbacks reach their view through a Ref that is tested at the time of the call.
 */
#include "ui/views/ui_small_views.h"

#include <memory>

#include "core/game/game_session_data.h"
#include "engine/scene/node.h"
#include "ui/ui_hooks.h"
#include "ui/ui_view_manager.h"
#include "ui/widgets/ui_event_trigger_helper.h"

namespace sol {

void UITransparentMaskView::Start() {
    engine::Ref<UITransparentMaskView> self(this);
    UIEventTriggerHelper::Instance().AddTrigger(node(), engine::EventTriggerType::PointerClick,
                                                [self](engine::PointerEventData&) {
                                                    if (auto* v = self.get()) v->OnClick();
                                                });
}

bool UIRecordBreakView::Init() {
    if (!UIBaseView::Init()) return false;
    if (engine::Node* n = node()->Find("Panel/ScoreText")) scoreText_ = n->GetComponent<engine::Text>();
    return true;
}

void UIRecordBreakView::RegisterAnimationEvents(engine::Animator& animator) {
    UIBaseView::RegisterAnimationEvents(animator);
    engine::Ref<UIRecordBreakView> self(this);
    // The name has to match the event in the popup's clip: AnimationEnd is what closes the popup
    // and calls recordBreakEnd.
    animator.SetEventHandler("AnimationEnd", [self] {
        if (auto* v = self.get()) v->AnimationEnd();
    });
}

void UIRecordBreakView::OnOpening() {
    UIBaseView::OnOpening();
    // Read at opening, not in Init, so the text has the score of that moment.
    if (auto* t = scoreText_.get()) t->SetText(std::to_string(GameSessionData::Instance().Score()));
}

void UIRecordBreakView::AnimationEnd() {
    Close();
    if (auto& end = UIHooks::Get().recordBreakEnd) end();
}

bool UIGuidanceTipView::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Ref<UIGuidanceTipView> self(this);
    if (engine::Node* n = node()->Find("Panel/BtnSkip")) BtnSkip = n->GetComponent<engine::Button>();
    if (engine::Node* n = node()->Find("Panel/BtnOk")) BtnOk = n->GetComponent<engine::Button>();
    if (auto* b = BtnSkip.get())
        b->AddListener([self] {
            if (auto* v = self.get()) v->_clickSkip();
        });
    if (auto* b = BtnOk.get())
        b->AddListener([self] {
            if (auto* v = self.get()) v->_clickOk();
        });
    return true;
}

void UIGuidanceTipView::_clickSkip() {
    Close();
    UIHooks::Get().Log("NewGuidanceSkipClicked");
    // No guide opens on this path, so the next startup prompt has to be asked for here.
    UIHooks::Get().ShowNextStartupPopup();
}

void UIGuidanceTipView::_clickOk() {
    Close();
    UIHooks::Get().Log("NewGuidanceOkClicked");
    auto msg = std::make_shared<ViewParamSingleValue>();
    // 0 marks the opening from this tip; the settings screen passes 1.
    msg->value = 0;
    // The guide asks for the next prompt when it closes; one that cannot open asks at once.
    UIViewManager::Instance().Open("UIUserGuideView", msg,
                                   [](const std::string&) { UIHooks::Get().ShowNextStartupPopup(); });
}

}  // namespace sol
