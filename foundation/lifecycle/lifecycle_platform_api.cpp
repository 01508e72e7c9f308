#include "foundation/lifecycle/lifecycle_platform_api.h"

#include <atomic>

#include "engine/platform/app_events.h"
#include "engine/platform/paths.h"

namespace sol {

namespace {

struct DesktopState {
    MulticastAction<const std::string&> toForeground;
    MulticastAction<const std::string&> toBackground;
    std::atomic<bool> paused{false};
};

DesktopState& State() {
    static DesktopState state;
    return state;
}

}  // namespace

const std::string& DesktopLifecycleObserver::WindowActivityName() {
    static const std::string name = engine::platform::AppId() + ".PlayerActivity";
    return name;
}

DesktopLifecycleObserver::~DesktopLifecycleObserver() {
    if (pauseToken_ != 0) engine::platform::AppEvents::RemoveListener(pauseToken_);
}

void DesktopLifecycleObserver::Init() {
    if (pauseToken_ == 0) {
        pauseToken_ =
            engine::platform::AppEvents::AddPauseListener([](bool paused) { ReportPaused(paused); });
    }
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
    if (s.paused.exchange(paused) == paused) return;
    if (paused) {
        s.toBackground.Invoke(activityName);
    } else {
        s.toForeground.Invoke(activityName);
    }
}

void DesktopLifecycleObserver::ResetForTests() {
    DesktopState& s = State();
    s.toForeground.Clear();
    s.toBackground.Clear();
    s.paused = false;
}

}  // namespace sol
