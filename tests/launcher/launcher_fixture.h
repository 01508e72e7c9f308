#pragma once
// A headless application over a temporary data folder, with every process-wide store the
// launcher touches brought back to its start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/platform/alert_dialog.h"
#include "engine/platform/app_events.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "engine/platform/store_writer.h"
#include "engine/routines/routine.h"
#include "engine/routines/timers.h"
#include "foundation/app_cnf/kp_app_cnf_manager.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/launcher/kp_gdpr.h"
#include "foundation/launcher/solitaire_launcher.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "table/modes/main_area_controller.h"
#include "ui/ui_view_manager.h"

namespace sol::testing {

inline std::filesystem::path FreshTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("sol_launcher_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Removes a test's data folder once no store writer has a batch pending for it (a write of the
// settings or preferences may otherwise land while the folder is being removed).
inline void RemoveDataDir(const std::filesystem::path& dir) {
    engine::platform::StoreWriter::Instance().FlushAll();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

inline void ResetProcessState(const std::filesystem::path& dataDir) {
    engine::SetConsoleOutputEnabled(false);
    engine::ProcessState::ResetAll();
    engine::platform::SetDataDir(dataDir);
}

class HeadlessApp {
public:
    HeadlessApp() {
        engine::AppOptions o;
        o.headless = true;
        o.renderHeadless = false;
        o.quitOnEscape = false;
        app = std::make_unique<engine::Application>(o);
        ok = app->Init();
    }
    ~HeadlessApp() {
        app.reset();
        engine::Routines::ResetForTests();
        engine::Timers::ResetForTests();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app->StepFrame();
    }
    // Steps until the predicate holds; false when it did not within `limit` frames.
    bool StepUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            app->StepFrame();
        }
        return done();
    }
    // Closes the start-up notices as a player would, until the main page answers taps; false
    // when that did not happen within `limit` frames.
    bool DismissStartupNotices(int limit = 600) {
        return StepUntil(
            [] {
                auto& views = UIViewManager::Instance();
                if (UIBaseView* top = views.TopView()) {
                    if (views.GetViewState(top->GetName()) == UIViewState::Opened) top->Close();
                    return false;
                }
                auto& idle = MainAreaController::Services().isPopupQueueEmpty;
                return !idle || idle();
            },
            limit);
    }
    std::unique_ptr<engine::Application> app;
    bool ok = false;
};

}  // namespace sol::testing
