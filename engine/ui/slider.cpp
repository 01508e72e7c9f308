/*
 * Maps a pointer position to a value and the value to child anchors. Pointer presses and drags
 * both go through SetValue, which clamps, rounds, redraws and then notifies. Release listeners are
 * a separate list and run even if the value never changed.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/input/event_system.h"
#include "engine/scene/node.h"

namespace engine {

float Slider::normalizedValue() const {
    // An empty or reversed range gives 0 instead of dividing by zero or a negative span.
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.f;
}

void Slider::SetValue(float v, bool notify) {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) {
        // The range may have changed although the value did not, so the children are still placed
        // again.
        Refresh();
        return;
    }
    value_ = v;
    Refresh();
    if (!notify) return;
    auto listeners = listeners_;
    for (auto& [id, l] : listeners)
        if (l) l(value_);
}

int Slider::AddListener(std::function<void(float)> l) {
    listeners_.emplace_back(nextId_, std::move(l));
    return nextId_++;
}

int Slider::AddPointerUpListener(std::function<void()> l) {
    upListeners_.push_back(std::move(l));
    return static_cast<int>(upListeners_.size());
}

void Slider::SetFromPointer(const PointerEventData& e) {
    if (!interactable || !GroupsAllowInteraction(node())) return;
    Rect r = node()->LocalRect();
    if (r.width <= 0) return;
    Vec2 local = node()->WorldToLocal(e.position);
    float t = std::clamp((local.x - r.x) / r.width, 0.f, 1.f);
    // With a range of 10 to 20, a pointer three quarters along gives 17.5, which wholeNumbers
    // rounds to 18.
    SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }
void Slider::OnPointerUp(PointerEventData&) {
    auto ups = upListeners_;
    for (auto& l : ups)
        if (l) l();
}

void Slider::Refresh() {
    if (!node()) return;
    float t = std::clamp(normalizedValue(), 0.f, 1.f);
    if (Node* fill = node()->Find(fillPath)) {
        fill->rect().anchorMin.x = 0;
        // Only the x anchors move; the vertical layout stays as it was set.
        fill->rect().anchorMax.x = t;
    }
    if (Node* handle = node()->Find(handlePath)) {
        handle->rect().anchorMin.x = t;
        handle->rect().anchorMax.x = t;
    }
}

}  // namespace engine
