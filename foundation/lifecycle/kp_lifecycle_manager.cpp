/*
 * Turns platform reports, which carry a class name, into a yes-or-no flag and hands it to
 * registered actions. Connect subscribes one listener for each direction, and both end in
 * Dispatch, which serves a main-thread list and a current-thread list. Callers fill the four lists
 * through the Add methods and keep the returned token for removal.
 */
#include "foundation/lifecycle/kp_lifecycle_manager.h"

#include "engine/core/process_state.h"
#include "foundation/lifecycle/loom.h"

namespace sol {

namespace {

// Posts each main-thread action separately so one that is removed meanwhile still runs once,
// as a queued report would.
void Dispatch(const MulticastAction<bool>& onMain, const MulticastAction<bool>& onCurrent, bool flag) {
    // Queued before the current-thread actions run, so a slow or throwing one among those cannot
    // hold these back.
    for (auto& action : onMain.Snapshot()) {
        Loom::QueueOnMainThread(std::function<void(bool)>(action), flag);
    }
    onCurrent.Invoke(flag);
}

}  // namespace

KPLifecycleManager& KPLifecycleManager::Instance() {
    // Never destroyed: reports may arrive from other threads until the process ends.
    static KPLifecycleManager* manager = new KPLifecycleManager();
    static const engine::ProcessState::Kept kept("sol::KPLifecycleManager", [] { ResetForTests(); });
    return *manager;
}

KPLifecycleManager::KPLifecycleManager() { Connect(); }

// Runs at construction and again from ResetForTests. Assigning _platformApi destroys the previous
// observer, and both tokens are overwritten because they belong to the new one.
void KPLifecycleManager::Connect() {
    _platformApi = std::make_unique<DesktopLifecycleObserver>();
    _platformApi->Init();
    foreToken_ = _platformApi->AddApplicationFromBackgroundToForegroundListener(
        [this](const std::string& clazz) { applicationFromBackToFore(clazz); });
    backToken_ = _platformApi->AddApplicationFromForegroundToBackgroundListener(
        [this](const std::string& clazz) { applicationFromForeToBack(clazz); });
}

void KPLifecycleManager::applicationFromBackToFore(const std::string& clazz) {
    // Matches the keyword anywhere in the name: "com.example.PlayerActivity" gives true, while
    // "com.example.AdActivity" or an empty name gives false.
    const bool flag = clazz.find(PlayerActivityKeyword) != std::string::npos;
    Dispatch(_applicationFromBackToForeAction, _applicationFromBackToForeOnCurrentThreadAction, flag);
}

void KPLifecycleManager::applicationFromForeToBack(const std::string& clazz) {
    const bool flag = clazz.find(PlayerActivityKeyword) != std::string::npos;
    Dispatch(_applicationFromForeToBackAction, _applicationFromForeToBackOnCurrentThreadAction, flag);
}

// The token is valid for this list, so it must go back to the Remove method of the same direction
// and thread.
int KPLifecycleManager::AddApplicationToForegroundOnMainThreadAction(std::function<void(bool)> action) {
    return _applicationFromBackToForeAction.Add(std::move(action));
}
void KPLifecycleManager::RemoveApplicationToForegroundOnMainThreadAction(int token) {
    _applicationFromBackToForeAction.Remove(token);
}
// The action may run off the main thread, so it must guard the state it shares.
int KPLifecycleManager::AddApplicationToForegroundOnCurrentThreadAction(std::function<void(bool)> action) {
    return _applicationFromBackToForeOnCurrentThreadAction.Add(std::move(action));
}
void KPLifecycleManager::RemoveApplicationToForegroundOnCurrentThreadAction(int token) {
    _applicationFromBackToForeOnCurrentThreadAction.Remove(token);
}
int KPLifecycleManager::AddApplicationToBackgroundOnMainThreadAction(std::function<void(bool)> action) {
    return _applicationFromForeToBackAction.Add(std::move(action));
}
void KPLifecycleManager::RemoveApplicationToBackgroundOnMainThreadAction(int token) {
    _applicationFromForeToBackAction.Remove(token);
}
int KPLifecycleManager::AddApplicationToBackgroundOnCurrentThreadAction(std::function<void(bool)> action) {
    return _applicationFromForeToBackOnCurrentThreadAction.Add(std::move(action));
}
void KPLifecycleManager::RemoveApplicationToBackgroundOnCurrentThreadAction(int token) {
    _applicationFromForeToBackOnCurrentThreadAction.Remove(token);
}

// Registered actions are gone afterwards and must be added again. Connect comes last so that the
// new observer is created after the static reset.
void KPLifecycleManager::ResetForTests() {
    KPLifecycleManager& m = Instance();
    m._applicationFromBackToForeAction.Clear();
    m._applicationFromBackToForeOnCurrentThreadAction.Clear();
    m._applicationFromForeToBackAction.Clear();
    m._applicationFromForeToBackOnCurrentThreadAction.Clear();
    DesktopLifecycleObserver::ResetForTests();
    m.Connect();
}

}  // namespace sol
