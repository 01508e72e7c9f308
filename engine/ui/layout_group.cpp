/*
 * Walks the children in order with a running cursor and overwrites each active child's anchors,
 * offset and size.
 */
#include "engine/ui/layout_group.h"

#include "engine/scene/node.h"

namespace engine {

void LayoutGroup::Rebuild() {
    Node* n = node();
    if (!n) return;
    float cursor = axis == Axis::Vertical ? paddingTop : paddingLeft;
    for (const auto& child : n->children()) {
        if (!child->activeSelf() || child->IsDestroyRequested()) continue;
        RectTransform& r = child->rect();
        // Read before the anchors change and written back as sizeDelta, so a stretched child keeps
        // its size.
        Vec2 cs = child->Size();
        if (axis == Axis::Vertical) {
            float crossX = centerCross ? 0.5f : 0.f;
            r.anchorMin = r.anchorMax = {crossX, 1};
            // With cursor 10, height 40 and pivot 0.5, y is -(10 + 20) = -30.
            r.anchoredPosition = {centerCross ? 0.f : paddingLeft + r.pivot.x * cs.x,
                                  -(cursor + (1 - r.pivot.y) * cs.y)};
            cursor += cs.y + spacing;
        } else {
            float crossY = centerCross ? 0.5f : 1.f;
            r.anchorMin = r.anchorMax = {0, crossY};
            r.anchoredPosition = {cursor + r.pivot.x * cs.x,
                                  centerCross ? 0.f : -(paddingTop + (1 - r.pivot.y) * cs.y)};
            cursor += cs.x + spacing;
        }
        r.sizeDelta = cs;
    }
}

}  // namespace engine
