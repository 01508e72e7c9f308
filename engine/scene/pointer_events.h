#pragma once
// Pointer events and the interfaces of components that take them. The event goes to the first
// node, from the hit node upward, that has a component taking that kind of event.
#include <type_traits>

#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace engine {

class Node;

constexpr int kMousePointerId = -1;

struct PointerEventData {
    int pointerId = kMousePointerId;
    Vec2 position;                 // canvas point now
    Vec2 pressPosition;            // canvas point at the down
    Vec2 delta;                    // movement since the previous event
    Node* hit = nullptr;           // topmost raycast target under the pointer now
    Node* pointerPress = nullptr;  // the node that took the down (keeps the pointer until up)
    Node* pointerDrag = nullptr;   // the node that takes drag events
    Node* pointerEnter = nullptr;  // the node the pointer is over
    bool dragging = false;
    bool eligibleForClick = false;
    bool used = false;  // a handler may set it; informational
};

struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData&) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData&) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData&) = 0;
};
struct PointerEnterHandler {
    virtual ~PointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData&) = 0;
};
struct PointerExitHandler {
    virtual ~PointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData&) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData&) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void OnDrag(PointerEventData&) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData&) = 0;
};
struct DropHandler {
    virtual ~DropHandler() = default;
    virtual void OnDrop(PointerEventData&) = 0;
};

// One bit per handler interface: a node keeps the union over its components, so the event
// system passes over nodes that take no such event without asking each component.
template <class H>
constexpr unsigned PointerHandlerBit() {
    if constexpr (std::is_same_v<H, PointerDownHandler>) return 1u << 0;
    else if constexpr (std::is_same_v<H, PointerUpHandler>) return 1u << 1;
    else if constexpr (std::is_same_v<H, PointerClickHandler>) return 1u << 2;
    else if constexpr (std::is_same_v<H, PointerEnterHandler>) return 1u << 3;
    else if constexpr (std::is_same_v<H, PointerExitHandler>) return 1u << 4;
    else if constexpr (std::is_same_v<H, BeginDragHandler>) return 1u << 5;
    else if constexpr (std::is_same_v<H, DragHandler>) return 1u << 6;
    else if constexpr (std::is_same_v<H, EndDragHandler>) return 1u << 7;
    else return 1u << 8;
}

}  // namespace engine
