/*
 * Makes its own node the view root, then waits one frame.
 */
#include "ui/ui_area_controller.h"

#include "ui/ui_view_manager.h"

namespace sol {

engine::Routine UIAreaController::Refresh() {
    UIViewManager::Instance().SetUIRoot(node());
    co_await engine::NextFrame{};
}

}  // namespace sol
