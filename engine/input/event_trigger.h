/*
 * Runs stored callbacks when pointer events reach a node. The component implements the handler
 * interfaces the event system looks for, and each handler method passes its data to Fire, which
 * picks the callbacks by type. The event system matches on the interface, not on the callbacks, so
 * this component can capture a press or drag for which nothing was added.
 */
#pragma once
// Callbacks for pointer events on one node, without writing a component class for them.
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/pointer_events.h"
#include "engine/scene/component.h"

namespace engine {

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    BeginDrag,
    Drag,
    EndDrag,
    Drop
};

class EventTrigger : public Component,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public DropHandler {
public:
    using Callback = std::function<void(PointerEventData&)>;
    // One type may have several callbacks; they run in the order they were added.
    void Add(EventTriggerType type, Callback cb) { entries_.emplace_back(type, std::move(cb)); }
    void Clear() { entries_.clear(); }

    void OnPointerDown(PointerEventData& e) override { Fire(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Fire(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Fire(EventTriggerType::PointerClick, e); }
    void OnPointerEnter(PointerEventData& e) override { Fire(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Fire(EventTriggerType::PointerExit, e); }
    void OnBeginDrag(PointerEventData& e) override { Fire(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Fire(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Fire(EventTriggerType::EndDrag, e); }
    void OnDrop(PointerEventData& e) override { Fire(EventTriggerType::Drop, e); }

private:
    void Fire(EventTriggerType type, PointerEventData& e) {
        // Copy: a callback may add entries.
        auto entries = entries_;
        // A callback that calls Clear does not stop the rest of this event, as the loop runs on
        // the copy. Empty functions are skipped because calling one would throw
        // std::bad_function_call.
        for (auto& [t, cb] : entries)
            if (t == type && cb) cb(e);
    }
    std::vector<std::pair<EventTriggerType, Callback>> entries_;
};

}  // namespace engine
