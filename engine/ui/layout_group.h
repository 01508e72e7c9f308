#pragma once
// Stacks the active children in a column (top down) or a row (left to right) with spacing and
// padding, once a frame after the updates.
#include "engine/scene/component.h"

namespace engine {

class LayoutGroup : public Component {
public:
    enum class Axis { Vertical, Horizontal };
    Axis axis = Axis::Vertical;
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    // Centre the children across the axis (else they sit at the left or top edge).
    bool centerCross = true;

    // Places the children now.
    void Rebuild();
    void LateUpdate() override { Rebuild(); }
};

}  // namespace engine
