#pragma once
// A horizontal slider: the "fill" child stretches to the value, the "handle" child sits at it;
// pressing or dragging on the slider sets the value from the pointer.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/pointer_events.h"
#include "engine/scene/component.h"

namespace engine {

class Slider : public Component, public PointerDownHandler, public PointerUpHandler, public DragHandler {
public:
    bool interactable = true;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    std::string fillPath = "Fill Area/Fill";
    std::string handlePath = "Handle Slide Area/Handle";

    float value() const { return value_; }
    float normalizedValue() const;
    // Clamped to the range; listeners hear only real changes.
    void SetValue(float v, bool notify = true);
    int AddListener(std::function<void(float)> l);
    void RemoveAllListeners() { listeners_.clear(); }
    // Called after the slider's own release handling.
    int AddPointerUpListener(std::function<void()> l);

    void Awake() override { Refresh(); }
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;

private:
    void SetFromPointer(const PointerEventData& e);
    void Refresh();
    float value_ = 0;
    std::vector<std::pair<int, std::function<void(float)>>> listeners_;
    std::vector<std::function<void()>> upListeners_;
    int nextId_ = 1;
};

}  // namespace engine
