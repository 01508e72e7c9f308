#pragma once
// The update prompt and the what's-new page as entries of the start-up popup sequence: a due
// test, and an open whose `done` runs exactly once, when the view closes or at once when it
// cannot open (no template, already showing), so the sequence always goes on.
#include <functional>

namespace sol {

class UpdateNoticeEntries {
public:
    static constexpr const char* kUpdateTipView = "UIUpdateVersionTipView";
    static constexpr const char* kWhatsNewView = "UIWhatsNewView";

    // UpdateVersion: a newer version is out and the prompt is due (a damaged record counts as due).
    static bool IsUpdateVersionDue();
    static void OpenUpdateVersion(std::function<void()> done);
    // UpdateWhatsNew: the installed version's release notes were not shown yet.
    static bool IsWhatsNewDue();
    static void OpenWhatsNew(std::function<void()> done);
};

}  // namespace sol
