#pragma once
// Small components that view templates carry: a counting number label, an animated progress
// slider, a slider that reports the end of a drag, an on/off switch, a snapping pager, a toggle
// click-area widener, a vertical colour gradient, a button click sound and a list entry template.
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace sol {

enum class NumberIncreaseType : int { Number = 0, Time = 1 };

class NumberIncrease : public engine::Component {
public:
    void SetType(NumberIncreaseType type) { type_ = type; }
    void SetEndCallback(std::function<void()> cb) { end_ = std::move(cb); }
    void StartIncrease(int from, int to, float seconds);

private:
    void Show(engine::Text& label, int value) const;
    NumberIncreaseType type_ = NumberIncreaseType::Number;
    std::function<void()> end_;
    engine::Tween tween_;
};

class SliderProgress : public engine::Component {
public:
    void SetProgressListener(std::function<void(float)> l) { listener_ = std::move(l); }
    void SetProgressEndCallback(std::function<void()> cb) { end_ = std::move(cb); }
    void StartProgress(float from, float to, float seconds, engine::Ease ease);

private:
    std::function<void(float)> listener_;
    std::function<void()> end_;
    engine::Tween tween_;
};

// Raises onValueChangeEnd with the value when the pointer is released on the slider.
class UISlider : public engine::Component {
public:
    std::function<void(float)> onValueChangeEnd;
    void Awake() override;
};

class SwitchButton : public engine::Component {
public:
    void InitSwitch(bool on);
    void Click() { DoAnimation(); }
    void DoAnimation();
    bool isOn() const { return on_; }
    engine::Animator* animator() const { return animator_.get(); }
    void Awake() override;

private:
    bool on_ = false;
    engine::Ref<engine::Animator> animator_;
};

// Pages on a horizontal scroll view (five unless the template says otherwise); a release snaps
// to the nearest page.
class CustomViewPager : public engine::Component {
public:
    static constexpr float SMOOTH_TIME = 0.2f;
    static float SnapTarget(float value) { return SnapTarget(value, 5); }
    static float SnapTarget(float value, int pages);
    int pageCount = 5;
    int CurrentPage() const;
    // Moves to `page` (clamped), gliding or at once.
    void SetPage(int page, bool animate);

    void OnPointerDown() { mNeedMove = false; }
    void OnPointerUp();
    void Update() override;
    void Awake() override;
    bool isMoving() const { return mNeedMove; }
    float target() const { return mTargetValue; }

    engine::Ref<engine::ScrollRect> m_ScrollRect;

private:
    float Value() const;
    void SetValue(float v);
    float mTargetValue = 0;
    bool mNeedMove = false;
    float mMoveSpeed = 0;
};

// Its own button flips the given toggle (a wider tap area).
class ClickScopeHelper : public engine::Component {
public:
    void Init(engine::Node* toggleTransform);

private:
    engine::Ref<engine::Toggle> toggle_;
};

// Colours of a vertical gradient: t = 0 at the lowest vertex, 1 at the highest.
class ColorGradientComponent : public engine::Component {
public:
    engine::Color topColor = engine::Color::White();
    engine::Color bottomColor = engine::Color::Black();
    float center = 0.5f;
    engine::Color ColorAt(float t) const;
};

class BtnClickSoundParam : public engine::Component {
public:
    void Start() override;
};

// A list entry kept in a template ("item"), made as often as a view needs it.
class UIItemTemplate : public engine::Component {
public:
    void SetItemPrefab(std::shared_ptr<const engine::prefab::Prefab> prefab) {
        itemPrefab_ = std::move(prefab);
    }
    bool HasItem() const { return itemPrefab_ != nullptr; }
    // The new entry, last child of `parent`; null without an item or when it cannot be made.
    engine::Node* Instantiate(engine::Node* parent, const engine::prefab::PrefabContext& context) const;

private:
    std::shared_ptr<const engine::prefab::Prefab> itemPrefab_;
};

}  // namespace sol
