#pragma once
// Sits on the view layer object ("UIArea"): its refresh hands that object to the view manager
// as the parent of every view.
#include "engine/routines/routine.h"
#include "engine/scene/component.h"

namespace sol {

class UIAreaController : public engine::Component {
public:
    engine::Routine Refresh();
};

}  // namespace sol
