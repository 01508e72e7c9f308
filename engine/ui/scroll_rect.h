#pragma once
// A scroll view: dragging moves the content inside the viewport, clamped to the content's extent.
// The content is anchored at the viewport's top-left corner (pivot 0, 1): scrolling down raises
// its anchored y from 0 to (content height - viewport height); scrolling right lowers its x.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/pointer_events.h"
#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {

class Node;

class ScrollRect : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    bool horizontal = false;
    bool vertical = true;
    std::string viewportPath = "Viewport";
    std::string contentPath = "Viewport/Content";

    Node* viewport() const;
    Node* content() const;
    // How far the content can move on each axis (never negative).
    Vec2 ScrollRange() const;
    // 0..1: 1 = top for vertical, 0 = left for horizontal.
    float verticalNormalizedPosition() const;
    float horizontalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    void SetHorizontalNormalizedPosition(float v);
    // Moves the content and tells the listeners with the content's anchored position.
    void SetContentPosition(Vec2 anchored);
    int AddListener(std::function<void(Vec2)> l);
    void RemoveAllListeners() { listeners_.clear(); }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

private:
    std::vector<std::pair<int, std::function<void(Vec2)>>> listeners_;
    int nextId_ = 1;
    Vec2 dragStartContent_, dragStartPointer_;
};

}  // namespace engine
