#pragma once
// Rect layout of a node inside its parent's rectangle. All positions are in the parent's local
// space, whose origin is the parent's pivot (canvas space for a root node).
#include "engine/scene/math.h"

namespace engine {

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};  // pivot offset from the anchors' reference point
    Vec2 sizeDelta{100, 100};     // size minus the anchors' span
    Vec2 scale{1, 1};
    float rotation = 0;   // degrees, counter-clockwise about the pivot
    float flipAngle = 0;  // degrees around the local vertical axis (card flips): x shrinks by cos

    Vec2 Size(const Rect& parentRect) const {
        return (anchorMax - anchorMin) * parentRect.size() + sizeDelta;
    }
    // Where the anchors put the pivot before anchoredPosition is added.
    Vec2 AnchorReference(const Rect& parentRect) const {
        Vec2 lo = parentRect.min() + anchorMin * parentRect.size();
        Vec2 hi = parentRect.min() + anchorMax * parentRect.size();
        return lo + (hi - lo) * pivot;
    }
    Vec2 LocalPosition(const Rect& parentRect) const {
        return AnchorReference(parentRect) + anchoredPosition;
    }
    void SetLocalPosition(Vec2 p, const Rect& parentRect) {
        anchoredPosition = p - AnchorReference(parentRect);
    }
    void SetSize(Vec2 size, const Rect& parentRect) {
        sizeDelta = size - (anchorMax - anchorMin) * parentRect.size();
    }
    // The node's own rectangle in its local space (origin at its pivot).
    Rect LocalRect(const Rect& parentRect) const {
        Vec2 s = Size(parentRect);
        return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
    }
    // The node's rectangle in the parent's local space, ignoring scale and rotation.
    Rect RectInParent(const Rect& parentRect) const {
        Rect r = LocalRect(parentRect);
        Vec2 p = LocalPosition(parentRect);
        return {r.x + p.x, r.y + p.y, r.width, r.height};
    }
    Affine2D LocalMatrix(const Rect& parentRect) const {
        float flip = flipAngle == 0 ? 1.f : std::cos(flipAngle * 3.14159265358979f / 180.f);
        Affine2D m = Affine2D::Translate(LocalPosition(parentRect));
        if (rotation != 0) m = m * Affine2D::RotateDegrees(rotation);
        return m * Affine2D::Scale({scale.x * flip, scale.y});
    }
    // Fill the parent completely.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

}  // namespace engine
