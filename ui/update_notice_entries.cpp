/*
 * Links the version checks to the view manager, so that a popup sequence can ask whether a notice
 * is due and wait until it is over. Both opens share one helper, which hands the same callback to
 * the view's message and to the failure handler.
 */
#include "ui/update_notice_entries.h"

#include <memory>
#include <string>
#include <utility>

#include "foundation/log/kp_log.h"
#include "ui/ui_message.h"
#include "ui/ui_view_manager.h"
#include "ui/update_version_mgr.h"

namespace sol {
namespace {

void OpenNotice(const std::string& name, std::function<void()> done) {
    // Whichever comes first, the close or the failure, runs it; the other finds it spent.
    auto once = std::make_shared<std::function<void()>>(std::move(done));
    auto fire = [once] {
        if (auto f = std::exchange(*once, nullptr)) f();
    };
    auto& vm = UIViewManager::Instance();
    auto state = vm.GetViewState(name);
    // Open would discard the new message for a view that is loading or showing, so its close could
    // not run this callback. An entry whose view is gone does not count; Open sweeps it and loads
    // afresh.
    if (state && *state != UIViewState::Closed && (*state == UIViewState::Loading || vm.GetView(name))) {
        KPLog::LogWarning(name + " is already showing; the start-up popups go on");
        fire();
        return;
    }
    vm.Open(name, std::make_shared<ClosedCallbackMsg>(fire), [fire](const std::string&) { fire(); });
}

}  // namespace

bool UpdateNoticeEntries::IsUpdateVersionDue() {
    return UpdateVersionMgr::Instance().CheckNeedUpdateNewVersion();
}

void UpdateNoticeEntries::OpenUpdateVersion(std::function<void()> done) {
    OpenNotice(kUpdateTipView, std::move(done));
}

bool UpdateNoticeEntries::IsWhatsNewDue() { return UpdateVersionMgr::Instance().CheckNeedShowWhatsNew(); }

void UpdateNoticeEntries::OpenWhatsNew(std::function<void()> done) {
    OpenNotice(kWhatsNewView, std::move(done));
}

}  // namespace sol
