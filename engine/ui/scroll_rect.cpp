/*
 * Scrolls by writing the content node's anchored position. Drags and the normalized setters all
 * end in SetContentPosition, which clamps and then notifies. Both nodes are looked up by path on
 * each use, so no node pointer is kept.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

Node* ScrollRect::viewport() const { return node() ? node()->Find(viewportPath) : nullptr; }
Node* ScrollRect::content() const { return node() ? node()->Find(contentPath) : nullptr; }

Vec2 ScrollRect::ScrollRange() const {
    Node* c = content();
    Node* v = viewport();
    if (!c || !v) return {0, 0};
    Vec2 cs = c->Size(), vs = v->Size();
    return {std::max(0.f, cs.x - vs.x), std::max(0.f, cs.y - vs.y)};
}

float ScrollRect::verticalNormalizedPosition() const {
    Node* c = content();
    Vec2 range = ScrollRange();
    if (!c || range.y <= 0) return 1;
    // Content 500 high in a 300 high viewport has a range of 200; at y = 50 the result is 0.75.
    return 1 - std::clamp(c->rect().anchoredPosition.y / range.y, 0.f, 1.f);
}

float ScrollRect::horizontalNormalizedPosition() const {
    Node* c = content();
    Vec2 range = ScrollRange();
    if (!c || range.x <= 0) return 0;
    return std::clamp(-c->rect().anchoredPosition.x / range.x, 0.f, 1.f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    Node* c = content();
    if (!c) return;
    SetContentPosition({c->rect().anchoredPosition.x, (1 - std::clamp(v, 0.f, 1.f)) * ScrollRange().y});
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    Node* c = content();
    if (!c) return;
    SetContentPosition({-std::clamp(v, 0.f, 1.f) * ScrollRange().x, c->rect().anchoredPosition.y});
}

void ScrollRect::SetContentPosition(Vec2 p) {
    Node* c = content();
    if (!c) return;
    Vec2 range = ScrollRange();
    // A disabled axis keeps its current position, whatever the caller passes.
    p.x = horizontal ? std::clamp(p.x, -range.x, 0.f) : c->rect().anchoredPosition.x;
    p.y = vertical ? std::clamp(p.y, 0.f, range.y) : c->rect().anchoredPosition.y;
    c->rect().anchoredPosition = p;
    // Listeners are called even if clamping left the position unchanged. The copy lets one add or
    // clear listeners meanwhile.
    auto listeners = listeners_;
    for (auto& [id, l] : listeners)
        if (l) l(p);
}

int ScrollRect::AddListener(std::function<void(Vec2)> l) {
    listeners_.emplace_back(nextId_, std::move(l));
    return nextId_++;
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (Node* c = content()) dragStartContent_ = c->rect().anchoredPosition;
    dragStartPointer_ = e.position;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    // Measured from the start of the drag, not added up per event, so a pointer that overshot the
    // limit must come back before the content moves again.
    Vec2 d = e.position - dragStartPointer_;
    SetContentPosition({dragStartContent_.x + d.x, dragStartContent_.y + d.y});
}

void ScrollRect::OnEndDrag(PointerEventData& e) { OnDrag(e); }

}  // namespace engine
