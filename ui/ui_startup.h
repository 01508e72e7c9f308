#pragma once
// The view layer's part of the start-up, in order: the component classes and the UI service,
// the device's language, the view layer as the views' parent, the UI atlas for the templates'
// sprites, then the loading window and the toast window.
#include "engine/routines/routine.h"
#include "engine/scene/node.h"

namespace sol {

// Resource id of the common UI atlas that templates name as "ui_common".
constexpr int kUiCommonAtlasResId = 19001;

engine::Routine StartUI(engine::Node* uiArea);

// Loads the UI atlas and lets templates resolve their "ui_common" sprites from it.
engine::Routine LoadUISprites();

}  // namespace sol
