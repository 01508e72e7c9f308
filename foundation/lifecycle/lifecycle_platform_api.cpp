/*
 * Turns pause reports into one foreground or background event per actual change and passes it to
 * the registered listeners. Reports come from the Java listener that Init registers or from direct
 * calls, and both meet in ReportPaused. The listener lists and the paused flag live in one
 * process-wide state, so all observer instances share them.
 */
#include "foundation/lifecycle/lifecycle_platform_api.h"

#include <atomic>

#include "engine/platform/app_events.h"
#include "engine/platform/paths.h"
#include "foundation/native/kp_native_bridge.h"

namespace sol {

namespace {

struct DesktopState {
    MulticastAction<const std::string&> toForeground;
    MulticastAction<const std::string&> toBackground;
    // False at the start, so the app counts as in the foreground until a pause is reported.
    std::atomic<bool> paused{false};
};

DesktopState& State() {
    static DesktopState state;
    return state;
}

}  // namespace

const std::string& DesktopLifecycleObserver::WindowActivityName() {
    // Built on the first call and kept for the whole process, so the returned reference stays
    // valid.
    static const std::string name = engine::platform::AppId() + ".PlayerActivity";
    return name;
}

DesktopLifecycleObserver::~DesktopLifecycleObserver() = default;

namespace {

// The listener the application class calls on its own thread; only the two moves between
// foreground and background are of interest.
JavaObjectRef LifecycleListenerProxy() {
    auto listener = std::make_shared<JavaObject>("com.kplib.base.ILifecycleListener");
    for (const char* quiet : {"onMainActivityFirstStart", "onMainActivityStart", "onMainActivityStop",
                              "onAdActivityStart", "onAdActivityStop"})
        listener->DefineMethod(quiet, [](const JavaArgs&) -> JavaValue { return JavaValue{}; });
    listener->DefineMethod("onApplicationFromBackgroundToForeground", [](const JavaArgs& a) -> JavaValue {
        // Without arguments the name passed on is empty; the default window name is not used here.
        DesktopLifecycleObserver::ReportPaused(false,
                                               a.empty() ? std::string() : JavaCast<std::string>(a[0]));
        return JavaValue{};
    });
    listener->DefineMethod("onApplicationFromForegroundToBackground", [](const JavaArgs& a) -> JavaValue {
        DesktopLifecycleObserver::ReportPaused(true, a.empty() ? std::string() : JavaCast<std::string>(a[0]));
        return JavaValue{};
    });
    return listener;
}

}  // namespace

void DesktopLifecycleObserver::Init() {
    if (registered_) return;
    KPNativeCalls::CallStatic(KPNativeBridge::BASE_APPLICATION_CLASS, "setApplicationLifecycleListener",
                              {LifecycleListenerProxy()});
    // Set only after the call returns, so if registration throws, Init can be tried again.
    registered_ = true;
}

int DesktopLifecycleObserver::AddApplicationFromBackgroundToForegroundListener(Action action) {
    return State().toForeground.Add(std::move(action));
}

void DesktopLifecycleObserver::RemoveApplicationFromBackgroundToForegroundListener(int token) {
    State().toForeground.Remove(token);
}

int DesktopLifecycleObserver::AddApplicationFromForegroundToBackgroundListener(Action action) {
    return State().toBackground.Add(std::move(action));
}

void DesktopLifecycleObserver::RemoveApplicationFromForegroundToBackgroundListener(int token) {
    State().toBackground.Remove(token);
}

bool DesktopLifecycleObserver::IsApplicationInForeground() { return !State().paused.load(); }

bool DesktopLifecycleObserver::IsMainActivityShowing() { return !State().paused.load(); }

void DesktopLifecycleObserver::ReportPaused(bool paused, const std::string& activityName) {
    DesktopState& s = State();
    // The exchange reads and sets the flag in one step, so when two threads report the same pause,
    // the first gets false and notifies while the second gets true and returns.
    if (s.paused.exchange(paused) == paused) return;
    if (paused) {
        // Listeners run on the reporting thread, before ReportPaused returns.
        s.toBackground.Invoke(activityName);
    } else {
        s.toForeground.Invoke(activityName);
    }
}

void DesktopLifecycleObserver::ResetForTests() {
    DesktopState& s = State();
    s.toForeground.Clear();
    s.toBackground.Clear();
    // Cleared without notifying anyone; the next pause report counts as a change again.
    s.paused = false;
}

}  // namespace sol
