#pragma once
// The full-screen loading window on the top canvas, above every view; not a view of the view
// manager. One Close hides it whatever number of Opens came before.
#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/object.h"

namespace sol {

class LoadingMgr : public engine::Component {
public:
    static constexpr const char* kWindowPath = "ui/LoadingWnd.prefab";

    // Creates the window under the object tagged "TopCanvas"; ends at once when it exists, the
    // asset is missing or there is no top canvas.
    static engine::Routine Init();
    static void Open();
    static void Close();
    static LoadingMgr* Instance() { return instance_.get(); }
    static engine::Node* Obj() { return obj_.get(); }
    static bool IsShowing();

private:
    static inline engine::Ref<LoadingMgr> instance_;
    static inline engine::Ref<engine::Node> obj_;
};

}  // namespace sol
