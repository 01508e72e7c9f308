#pragma once
// Alpha group: fades a whole subtree and decides whether it takes pointer input.
#include "engine/scene/component.h"

namespace engine {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;    // buttons below react only when every group above allows it
    bool blocksRaycasts = true;  // false: the subtree is invisible to pointer hits
    bool ignoreParentGroups = false;
};

}  // namespace engine
