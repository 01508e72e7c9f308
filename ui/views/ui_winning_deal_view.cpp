/*
 * Lets the player choose a rate and stores it only when the done button is pressed. Drag ends and
 * presses on the track both go through OnSliderChanged, which snaps to a step, moves the slider
 * there and rewrites the percentage. Until OnDownClick the choice lives in rate_ alone, and the
 * next OnOpening replaces it with the stored value. PlayerInfoText is a separate component that
 * rebuilds its label from the current deal on each Update.
 */
#include "ui/views/ui_winning_deal_view.h"

#include <cmath>

#include "core/deal/strategy/game_strategy_manager.h"
#include "core/game/game_session_data.h"
#include "core/prefs/game_prefs_store.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "ui/localization/localization_manager.h"
#include "ui/ui_hooks.h"
#include "ui/widgets/ui_event_trigger_helper.h"
#include "ui/widgets/ui_widgets.h"

namespace sol {

// The strict comparison keeps the earlier step on a tie: 0.125 is equally far from 0 and 0.25 and
// gives 0, while 0.6 gives 0.5. Values outside 0 to 1 end on the first or last step.
float UIWinningDealView::NearestStep(float v) {
    float best = Steps[0];
    float distance = 999.f;
    for (float s : Steps) {
        const float d = std::fabs(v - s);
        if (d < distance) {
            distance = d;
            best = s;
        }
    }
    return best;
}

bool UIWinningDealView::Init() {
    if (!UIBaseView::Init()) return false;
    engine::Ref<UIWinningDealView> self(this);
    if (engine::Node* n = node()->Find("Bg/choose/Slider")) {
        slider_ = n->GetComponent<engine::Slider>();
        // Snapping waits for the end of the drag, so the handle is not pulled away while it is
        // being moved.
        if (auto* s = n->GetComponent<UISlider>())
            s->onValueChangeEnd = [self](float v) {
                if (auto* view = self.get()) view->OnSliderChanged(v);
            };
    }
    if (engine::Node* n = node()->Find("Bg/choose/percent")) percent_ = n->GetComponent<engine::Text>();
    if (engine::Node* n = node()->Find("Bg/DownBtn"))
        if (auto* b = n->GetComponent<engine::Button>())
            b->AddListener([self] {
                if (auto* view = self.get()) view->OnDownClick();
            });
    track_ = node()->Find("Bg/choose/SliderBottom");
    UIEventTriggerHelper::Instance().AddTrigger(track_.get(), engine::EventTriggerType::PointerDown,
                                                [self](engine::PointerEventData& e) {
                                                    if (auto* view = self.get())
                                                        view->OnTrackDown(e.position);
                                                });
    return true;
}

void UIWinningDealView::OnOpening() {
    UIBaseView::OnOpening();
    rate_ = GamePrefsStore::GetRandomModeFixedHandPercent();
    // The stored rate is shown as it is; snapping starts with the first input.
    if (auto* s = slider_.get()) s->SetValue(rate_, false);
    ShowRate();
}

void UIWinningDealView::OnSliderChanged(float v) {
    engine::Slider* s = slider_.get();
    if (!s) return;
    rate_ = NearestStep(v);
    s->SetValue(rate_, false);
    ShowRate();
}

void UIWinningDealView::OnTrackDown(engine::Vec2 canvasPoint) {
    engine::Node* track = track_.get();
    if (!track) return;
    const float width = track->Size().x;
    // A track that has no width yet would make the division below meaningless.
    if (width <= 0) return;
    // The press becomes a fraction of the width: 150 on a track 200 wide is 0.75.
    OnSliderChanged(track->WorldToLocal(canvasPoint).x / width);
}

void UIWinningDealView::OnDownClick() {
    GamePrefsStore::SetRandomModeFixedHandPercent(rate_);
    // The round counter starts again, so rounds counted under the old rate do not carry over to
    // the new one.
    GamePrefsStore::SetRandomModeRoundCounter(0);
    UIHooks::Get().Log("OnWinnigDealDone");
    Close();
}

void UIWinningDealView::ShowRate() {
    // The small addition keeps floor from losing a whole percent to float error: 74.99999 becomes
    // 75, not 74.
    if (auto* t = percent_.get())
        t->SetText(LocalizationManager::Instance().GetFormattedText(
            PercentTextId, {std::to_string(static_cast<int>(std::floor(rate_ * 100.f + 1e-4f)))}));
}

PlayerInfoText* PlayerInfoText::AttachTo(engine::Node* parent) {
    if (!parent) return nullptr;
    engine::Node* n = engine::Node::Create("PlayerInfoText", parent);
    auto& r = n->rect();
    // 240, 1500 from the screen's top-left corner (y downward), 300 x 200.
    r.anchorMin = r.anchorMax = {0, 1};
    r.pivot = {0, 1};
    r.anchoredPosition = {240, -1500};
    r.sizeDelta = {300, 200};
    auto* label = n->AddComponent<engine::Text>();
    label->settings.fontSize = 32;
    label->settings.wrap = true;
    label->color = engine::Color::Black();
    // The label lies over the screen, so it must not catch presses meant for what is beneath it.
    label->raycastTarget = false;
    auto* info = n->AddComponent<PlayerInfoText>();
    info->label_ = label;
    return info;
}

std::string PlayerInfoText::Line() const {
    return LocalizationManager::FillText("level: {0}, \nmode: {1}, \nid: {2}, \ndifficult: {3}",
                                         {level, mode, std::to_string(id), std::to_string(difficult)});
}

void PlayerInfoText::Update() {
    DealStrategyState& s = DealStrategyState::Instance();
    level = std::to_string(s.GetDifficultyForLog());
    mode = std::string(EnumName(s.GetRoundTypeForLog()));
    id = GameSessionData::Instance().HandId();
    difficult = GameSessionData::Instance().HandDifficulty();
    // Line() reads the public fields, so they are refreshed first.
    if (auto* t = label_.get()) t->SetText(Line());
}

}  // namespace sol
