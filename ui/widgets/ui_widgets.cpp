/*
 * Small components that views attach to nodes: tweened numbers and sliders, a two-state switch, a
 * snapping pager, click forwarding, a colour blend and item creation. Those that react to input
 * register their listeners in Awake, Start or Init, and most capture a Ref to themselves that is
 * checked when the event arrives. The tweened ones report their end through a callback, while the
 * pager keeps a target that Update approaches frame by frame.
 */
#include "ui/widgets/ui_widgets.h"

#include <algorithm>
#include <cmath>

#include "core/player/play_time_tracker.h"
#include "engine/scene/node.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "ui/ui_hooks.h"

namespace sol {

void NumberIncrease::Show(engine::Text& label, int value) const {
    label.SetText(type_ == NumberIncreaseType::Time ? PlayTimeTracker::FormatDuration(value)
                                                    : std::to_string(value));
}

// A range that does not rise, a negative start or a missing label calls the end callback at once
// and leaves the text alone, so callers must be ready for it during this call.
void NumberIncrease::StartIncrease(int from, int to, float seconds) {
    engine::Text* label = GetComponent<engine::Text>();
    if (!(from < to && from >= 0 && label)) {
        if (end_) end_();
        return;
    }
    // The earlier run is stopped so that two tweens don't write to the same label.
    tween_.Kill();
    engine::Ref<engine::Text> target(label);
    tween_ = engine::Tweens::Value(ownerId(), static_cast<float>(from), static_cast<float>(to), seconds,
                                   [this, target](float v) {
                                       if (auto* t = target.get()) Show(*t, static_cast<int>(std::lround(v)));
                                   })
                 .SetEase(engine::Ease::Linear)
                 .OnComplete([this] {
                     if (end_) end_();
                 });
}

void SliderProgress::StartProgress(float from, float to, float seconds, engine::Ease ease) {
    engine::Slider* slider = GetComponent<engine::Slider>();
    if (!(from < to && from >= 0 && slider)) {
        if (end_) end_();
        return;
    }
    slider->SetValue(from);
    tween_.Kill();
    engine::Ref<engine::Slider> target(slider);
    tween_ = engine::Tweens::Value(ownerId(), from, to, seconds,
                                   [this, target](float v) {
                                       // The caller picks the ease, and some curves overshoot
                                       // their ends. Clamping gives the slider and the listener
                                       // the same value within 0 to 1.
                                       float clamped = std::clamp(v, 0.f, 1.f);
                                       if (auto* s = target.get()) s->SetValue(clamped);
                                       if (listener_) listener_(clamped);
                                   })
                 .SetEase(ease)
                 .OnComplete([this] {
                     if (end_) end_();
                 });
}

void UISlider::Awake() {
    engine::Slider* slider = GetComponent<engine::Slider>();
    if (!slider) slider = node()->AddComponent<engine::Slider>();
    engine::Ref<UISlider> self(this);
    engine::Ref<engine::Slider> s(slider);
    slider->AddPointerUpListener([self, s] {
        auto* me = self.get();
        // The callback is looked up on release, so it may be assigned after Awake.
        if (me && s && me->onValueChangeEnd) me->onValueChangeEnd(s->value());
    });
}

void SwitchButton::Awake() {
    if (auto* b = GetComponent<engine::Button>()) {
        engine::Ref<SwitchButton> self(this);
        b->AddListener([self] {
            if (auto* me = self.get()) me->Click();
        });
    }
}

void SwitchButton::InitSwitch(bool on) {
    on_ = on;
    engine::Node* swOn = node()->Find("SwOn");
    engine::Node* swOff = node()->Find("SwOff");
    engine::Node* chosen = on ? swOn : swOff;
    // The animator belongs to the side being shown; DoAnimation drives this one.
    animator_ = chosen ? chosen->GetComponent<engine::Animator>() : nullptr;
    if (swOn) swOn->SetActive(on);
    if (swOff) swOff->SetActive(!on);
}

void SwitchButton::DoAnimation() {
    // Without an animator from InitSwitch, the "SwOn" side is shown and supplies it, whatever on_
    // holds.
    if (!animator_) {
        engine::Node* swOn = node()->Find("SwOn");
        engine::Node* swOff = node()->Find("SwOff");
        animator_ = swOn ? swOn->GetComponent<engine::Animator>() : nullptr;
        if (swOn) swOn->SetActive(true);
        if (swOff) swOff->SetActive(false);
    }
    // The value sent names the state being left, 1 for on and 2 for off, so it must be set before
    // on_ flips.
    if (auto* a = animator_.get()) a->SetInteger("SwitchStatus", on_ ? 1 : 2);
    on_ = !on_;
}

float CustomViewPager::SnapTarget(float v, int pages) {
    if (pages <= 1) return 0;
    const float step = 1.f / static_cast<float>(pages - 1);
    // Halfway between two pages goes to the first of them.
    const float page = std::ceil(std::clamp(v, 0.f, 1.f) / step - 0.5f);
    return std::clamp(page * step, 0.f, 1.f);
}

int CustomViewPager::CurrentPage() const {
    if (pageCount <= 1) return 0;
    // Rounds because the target is a float product that may fall just under a whole page number.
    return static_cast<int>(std::lround(SnapTarget(Value(), pageCount) * static_cast<float>(pageCount - 1)));
}

void CustomViewPager::SetPage(int page, bool animate) {
    const float target = pageCount <= 1 ? 0.f
                                        : static_cast<float>(std::clamp(page, 0, pageCount - 1)) /
                                              static_cast<float>(pageCount - 1);
    mTargetValue = target;
    mMoveSpeed = 0;
    // Without animation this also cancels a move still under way. Page 2 of 5 has the target 0.5.
    mNeedMove = animate;
    if (!animate) SetValue(target);
}

void CustomViewPager::Awake() {
    if (!m_ScrollRect) m_ScrollRect = GetComponent<engine::ScrollRect>();
}

float CustomViewPager::Value() const {
    auto* s = m_ScrollRect.get();
    return s ? s->horizontalNormalizedPosition() : 0.f;
}

void CustomViewPager::SetValue(float v) {
    if (auto* s = m_ScrollRect.get()) s->SetHorizontalNormalizedPosition(v);
}

void CustomViewPager::OnPointerUp() {
    mTargetValue = SnapTarget(Value());
    mMoveSpeed = 0;
    mNeedMove = true;
}

void CustomViewPager::Update() {
    if (!mNeedMove) return;
    float v = Value();
    // The spring only nears its target, so the last hundredth is closed by a jump that also ends
    // the move.
    if (std::fabs(v - mTargetValue) < 0.01f) {
        SetValue(mTargetValue);
        mNeedMove = false;
        return;
    }
    // Critically damped spring towards the target.
    float dt = std::max(engine::Time::deltaTime(), 1e-4f);
    float omega = 2.f / SMOOTH_TIME;
    float x = omega * dt;
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = v - mTargetValue;
    float temp = (mMoveSpeed + omega * change) * dt;
    mMoveSpeed = (mMoveSpeed - omega * temp) * exp;
    SetValue(mTargetValue + (change + temp) * exp);
}

void ClickScopeHelper::Init(engine::Node* toggleTransform) {
    toggle_ = toggleTransform ? toggleTransform->GetComponent<engine::Toggle>() : nullptr;
    auto* b = GetComponent<engine::Button>();
    if (!b) return;
    engine::Ref<ClickScopeHelper> self(this);
    b->AddListener([self] {
        auto* me = self.get();
        if (!me) return;
        // A toggle that is not interactable ignores the forwarded click too.
        if (auto* t = me->toggle_.get(); t && t->interactable) t->SetIsOn(!t->isOn());
    });
}

engine::Color ColorGradientComponent::ColorAt(float t) const {
    auto blend = [](engine::Color a, engine::Color b, float f) {
        auto ch = [f](float x, float y) {
            // Blends in rounded 0 to 255 steps: halfway from 0 to 255 is 127.5, stored as 128 /
            // 255.
            float v = std::round(x * 255.f) + (std::round(y * 255.f) - std::round(x * 255.f)) * f;
            return std::round(v) / 255.f;
        };
        return engine::Color{ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a)};
    };
    // These two cases give one flat colour and keep the divisions by center and 1 - center below
    // from dividing by zero.
    if (center == 0) return bottomColor;
    if (center == 1) return topColor;
    engine::Color mid = blend(bottomColor, topColor, 0.5f);
    // With center 0.25, t = 0.125 lies halfway from the bottom colour to the middle one.
    if (t < center) return blend(bottomColor, mid, t / center);
    return blend(mid, topColor, (t - center) / (1 - center));
}

void BtnClickSoundParam::Start() {
    if (auto* b = GetComponent<engine::Button>())
        b->AddListener([] {
            // The hook is read at each click, so it can be set or replaced after Start; an empty
            // one is skipped.
            if (auto& click = UIHooks::Get().normalButtonClicked) click();
        });
}

engine::Node* UIItemTemplate::Instantiate(engine::Node* parent,
                                          const engine::prefab::PrefabContext& context) const {
    // Returns null when no prefab is set, so callers have to check the result.
    return itemPrefab_ ? itemPrefab_->Instantiate(parent, context) : nullptr;
}

}  // namespace sol
