#pragma once
// What the table may show over itself when it is first ready in a run, one prompt after the
// other: the guidance tip for a new player, then the notice of a background gift won by playing.
// Each prompt, when dismissed, asks for the next.
#include <deque>

#include "foundation/singleton.h"

namespace sol {

enum class TablePromptKind : int { GuidaceTip = 0, BackgroundGiftToast = 1 };

class TablePromptQueue : public Singleton<TablePromptQueue> {
public:
    // Fills the queue (once a run, at start-up).
    void Init();
    // Shows the next prompt that is due; each kind is taken out once, shown or not.
    void ShowNextPrompt();
    bool IsEmpty() const { return queue_.empty(); }
    size_t Pending() const { return queue_.size(); }
    void ResetForTests() { queue_.clear(); }

private:
    std::deque<TablePromptKind> queue_;
};

}  // namespace sol
