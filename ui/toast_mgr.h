#pragma once
// One-line messages shown above everything for three seconds, one at a time: one text may wait
// for the slot, any further text is dropped.
#include <deque>
#include <string>

#include "engine/anim/animator.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/node.h"
#include "engine/ui/text.h"

namespace sol {

class ToastMgr : public engine::Component {
public:
    static constexpr const char* kWindowPath = "ui/ToastWnd.prefab";
    static constexpr int MAX_TOAST_COUNT = 1;
    static constexpr double ITEM_APPEAR_TIME = 3.0;
    static constexpr double kCloseTime = 0.5;

    // Creates the shared window under "TopCanvas" and starts the toast loop; ends without effect
    // when a manager exists, the asset is missing or there is no top canvas.
    static engine::Routine Init();
    // Queue a text for display (nothing without a manager).
    static void Open(const std::string& text);
    // Hides the window at once and drops the waiting text.
    static void Close();
    static ToastMgr* Get();

    engine::Node* window() const { return window_.get(); }
    size_t queued() const { return queue_.size(); }
    bool IsShowing() const { return window_ && window_->activeSelf(); }

private:
    engine::Routine Loop();
    engine::Routine Appear(std::string text);

    engine::Ref<engine::Node> window_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Text> label_;
    std::deque<std::string> queue_;
};

}  // namespace sol
