#pragma once
// Pointer events and the interfaces of components that take them. The event goes to the first
// node, from the hit node upward, that has a component taking that kind of event.
#include "engine/scene/math.h"
#include "engine/scene/object.h"

namespace engine {

class Node;

constexpr int kMousePointerId = -1;

struct PointerEventData {
  int pointerId = kMousePointerId;
  Vec2 position;       // canvas point now
  Vec2 pressPosition;  // canvas point at the down
  Vec2 delta;          // movement since the previous event
  Node* hit = nullptr;          // topmost raycast target under the pointer now
  Node* pointerPress = nullptr; // the node that took the down (keeps the pointer until up)
  Node* pointerDrag = nullptr;  // the node that takes drag events
  Node* pointerEnter = nullptr; // the node the pointer is over
  bool dragging = false;
  bool eligibleForClick = false;
  bool used = false;  // a handler may set it; informational
};

struct PointerDownHandler { virtual ~PointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct PointerUpHandler { virtual ~PointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct PointerClickHandler { virtual ~PointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct PointerEnterHandler { virtual ~PointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct PointerExitHandler { virtual ~PointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct BeginDragHandler { virtual ~BeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct DragHandler { virtual ~DragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct EndDragHandler { virtual ~EndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct DropHandler { virtual ~DropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };

}  // namespace engine
