/*
 * Reuses the node's EventTrigger or adds one on first use, so that several callbacks on one node
 * share a component; a null node is ignored.
 */
#pragma once
// Adds pointer-event callbacks to any node through its event trigger component.
#include <functional>

#include "engine/input/event_trigger.h"
#include "engine/scene/node.h"
#include "foundation/singleton.h"

namespace sol {

class UIEventTriggerHelper : public Singleton<UIEventTriggerHelper> {
public:
    using EventTriggerCallback = std::function<void(engine::PointerEventData&)>;
    void AddTrigger(engine::Node* obj, engine::EventTriggerType type, EventTriggerCallback callback) {
        if (!obj) return;
        auto* trigger = obj->GetComponent<engine::EventTrigger>();
        if (!trigger) trigger = obj->AddComponent<engine::EventTrigger>();
        // The handler owns the callback and its captures, and an empty callback does nothing when
        // the event fires.
        trigger->Add(type, [cb = std::move(callback)](engine::PointerEventData& e) {
            if (cb) cb(e);
        });
    }
};

}  // namespace sol
