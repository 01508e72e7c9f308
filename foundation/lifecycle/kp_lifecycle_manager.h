#pragma once
// Hands the platform's lifecycle reports to the game: at once on the reporting thread, or posted to
// the main thread through Loom. The flag passed on tells whether the report concerns the player
// activity (the game's own screen) rather than another one, such as an ad.
#include <memory>
#include <string>

#include "foundation/lifecycle/lifecycle_platform_api.h"
#include "foundation/lifecycle/multicast_action.h"

namespace sol {

class KPLifecycleManager {
public:
    static constexpr const char* PlayerActivityKeyword = ".PlayerActivity";

    static KPLifecycleManager& Instance();

    int AddApplicationToForegroundOnMainThreadAction(std::function<void(bool)> action);
    void RemoveApplicationToForegroundOnMainThreadAction(int token);
    int AddApplicationToForegroundOnCurrentThreadAction(std::function<void(bool)> action);
    void RemoveApplicationToForegroundOnCurrentThreadAction(int token);
    int AddApplicationToBackgroundOnMainThreadAction(std::function<void(bool)> action);
    void RemoveApplicationToBackgroundOnMainThreadAction(int token);
    int AddApplicationToBackgroundOnCurrentThreadAction(std::function<void(bool)> action);
    void RemoveApplicationToBackgroundOnCurrentThreadAction(int token);

    LifecyclePlatformApi& PlatformApi() { return *_platformApi; }

    // Drops every registered action and reconnects to a fresh platform observer (tests only).
    static void ResetForTests();

private:
    KPLifecycleManager();
    void Connect();
    void applicationFromBackToFore(const std::string& clazz);
    void applicationFromForeToBack(const std::string& clazz);

    std::unique_ptr<LifecyclePlatformApi> _platformApi;
    MulticastAction<bool> _applicationFromBackToForeAction;
    MulticastAction<bool> _applicationFromBackToForeOnCurrentThreadAction;
    MulticastAction<bool> _applicationFromForeToBackAction;
    MulticastAction<bool> _applicationFromForeToBackOnCurrentThreadAction;
    int foreToken_ = 0;
    int backToken_ = 0;
};

}  // namespace sol
