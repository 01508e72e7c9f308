#pragma once
// Turns pointer input into events on nodes: hit test in reverse draw order on raycast targets,
// capture by the node that took the down, clicks, drags with a start threshold, enter and exit.
// Input from SDL and injected input (headless tests) go through the same queue.
#include <map>
#include <vector>

#include "engine/scene/pointer_events.h"
#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace engine {

class Scene;

class EventSystem {
public:
    enum class Action { Down, Move, Up, Cancel };

    static EventSystem& Instance();

    // Canvas points (y-up, design pixels). Queued until ProcessPending.
    void InjectPointerDown(Vec2 canvasPoint, int pointerId = kMousePointerId);
    void InjectPointerMove(Vec2 canvasPoint, int pointerId = kMousePointerId);
    void InjectPointerUp(Vec2 canvasPoint, int pointerId = kMousePointerId);
    // Drops the pointer: up without click or drop (touch cancelled, window lost focus).
    void InjectPointerCancel(int pointerId = kMousePointerId);
    // Down then up at the same point.
    void InjectClick(Vec2 canvasPoint, int pointerId = kMousePointerId);
    void ProcessPending(const Scene& scene);
    void ProcessPending();

    // Topmost raycast target under a canvas point, or null.
    Node* Raycast(const Scene& scene, Vec2 canvasPoint) const;
    bool IsPointerOverNode(int pointerId = kMousePointerId) const;
    bool IsPointerDown(int pointerId = kMousePointerId) const;

    // Distance in canvas pixels a pressed pointer must move before a drag begins.
    float dragThreshold = 10;
    bool enabled = true;

    void Reset();

private:
    struct Pending {
        Action action;
        Vec2 point;
        int id;
    };
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
        Ref<Node> press, drag, enter;
    };
    void Handle(const Scene& scene, const Pending& p);
    static bool MovesAgainLater(const std::vector<Pending>& batch, size_t i);
    void UpdateHover(PointerState& st, Node* hit);
    PointerEventData& Sync(PointerState& st);

    std::vector<Pending> queue_;
    std::map<int, PointerState> pointers_;
};

// Whether every alpha group above the node lets buttons react.
bool GroupsAllowInteraction(const Node* node);

}  // namespace engine
