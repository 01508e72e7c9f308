#pragma once
// What the platform tells the game about the process lifecycle. Each report carries the class
// name of the activity concerned; on the desktop the window plays the player activity.
#include <functional>
#include <string>

#include "foundation/lifecycle/multicast_action.h"

namespace sol {

class LifecyclePlatformApi {
public:
    using Action = std::function<void(const std::string&)>;
    virtual ~LifecyclePlatformApi() = default;

    virtual void Init() = 0;
    virtual int AddApplicationFromBackgroundToForegroundListener(Action action) = 0;
    virtual void RemoveApplicationFromBackgroundToForegroundListener(int token) = 0;
    virtual int AddApplicationFromForegroundToBackgroundListener(Action action) = 0;
    virtual void RemoveApplicationFromForegroundToBackgroundListener(int token) = 0;
    virtual bool IsApplicationInForeground() = 0;
    virtual bool IsMainActivityShowing() = 0;
};

// The observer: Init hands a listener to the platform's application class through the native
// bridge (on the desktop that class reports the window's minimise and restore), and the frame
// loop may report through ReportPaused as well. Both directions share one pair of listener
// lists, like the phone's observer.
class DesktopLifecycleObserver final : public LifecyclePlatformApi {
public:
    // The activity name the desktop window reports under.
    static const std::string& WindowActivityName();

    ~DesktopLifecycleObserver() override;
    // Registers the listener with the application class; main thread only once KPFAppInfo::Init
    // has run (the bridge's thread error otherwise).
    void Init() override;
    int AddApplicationFromBackgroundToForegroundListener(Action action) override;
    void RemoveApplicationFromBackgroundToForegroundListener(int token) override;
    int AddApplicationFromForegroundToBackgroundListener(Action action) override;
    void RemoveApplicationFromForegroundToBackgroundListener(int token) override;
    bool IsApplicationInForeground() override;
    bool IsMainActivityShowing() override;

    // paused = the window was minimised or the app lost the screen; repeated reports of the same
    // state are ignored.
    static void ReportPaused(bool paused, const std::string& activityName = WindowActivityName());
    static void ResetForTests();

private:
    bool registered_ = false;
};

}  // namespace sol
