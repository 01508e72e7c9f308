#pragma once
// The float that a view's fade clips animate; the view copies it into its alpha group.
#include "engine/scene/component.h"

namespace sol {

class UIFadeInOutAnimation : public engine::Component {
public:
    float canvasAlpha = 1;
};

// The template's choices for its view: open and close effects and the back key.
class UIViewSettings : public engine::Component {
public:
    int openAnimationType = 0;   // UIOpenEffect
    int closeAnimationType = 0;  // UICloseEffect
    bool isBackKeyEnabled = false;
};

}  // namespace sol
