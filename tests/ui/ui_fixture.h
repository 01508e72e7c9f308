/*
 * Runs UI tests against a live application whose frames are stepped by hand. SetUp gives each test
 * its own data folder before the application initialises, then registers the components, connects
 * the text source, builds the canvases and hands the UI root to the view manager last. After that
 * a test moves time on through the frame helpers and looks at views, records and log lines between
 * steps. The recording log is shared by the logger and the fixture, so a test can count what was
 * reported. TearDown drops the application before it resets the process state and deletes the
 * folder.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/services/core_services.h"
#include "engine/app/application.h"
#include "engine/app/scheduler.h"
#include "engine/assets/builtin_resources.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/log/kp_log.h"
#include "foundation/singleton_obj.h"
#include "ui/localization/localization_manager.h"
#include "ui/ui_hooks.h"
#include "ui/ui_registration.h"
#include "ui/ui_view_manager.h"

namespace uitest {

struct LogLine {
    // Exceptions are stored as -1, so they stay out of a count for a real fatal domain.
    int domain;  // 0 for non-fatal lines
    std::string text;
};

class RecordingLog : public sol::ILog {
public:
    std::vector<LogLine> lines;
    void Log(const std::string& m) override { lines.push_back({0, m}); }
    void LogInfo(const std::string& m) override { lines.push_back({0, m}); }
    void LogWarning(const std::string& m) override { lines.push_back({0, m}); }
    void LogAssertion(const std::string& m) override { lines.push_back({0, m}); }
    void LogError(const std::string& m) override { lines.push_back({0, m}); }
    void LogFatal(int domain, const std::string& m) override { lines.push_back({domain, m}); }
    void LogException(const sol::KPException& e) override { lines.push_back({-1, e.message}); }
    // Matches on the stored domain alone, so passing 0 counts the non-fatal lines and -1 the
    // exceptions.
    int Fatals(int domain) const {
        int n = 0;
        for (const auto& l : lines) n += l.domain == domain;
        return n;
    }
    bool Has(const std::string& text) const {
        for (const auto& l : lines)
            if (l.text == text) return true;
        return false;
    }
};

// The shipped language table, read straight from the source tree.
inline std::map<int, sol::LanguageModel> ShippedLanguageRows() {
    // A file that cannot be opened yields an empty map, because the first getline already fails.
    std::map<int, sol::LanguageModel> rows;
    std::ifstream in(std::string(SOL_SOURCE_DIR) + "/content/tables/language.csv");
    std::string line;
    for (int i = 0; std::getline(in, line); ++i) {
        // The first three lines are skipped as not being data; the first cell of a later line must
        // start with a number, or std::stoi throws.
        if (i < 3 || line.empty()) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, ',');) cells.push_back(c);
        // getline yields no cell after a trailing comma, so "7,a,b," gives three cells and is
        // dropped, while "7,a,b,c" is kept.
        if (cells.size() < 4) continue;
        sol::LanguageModel m;
        m.id = std::stoi(cells[0]);
        m.des = cells[1];
        m.zh_CN = cells[2];
        m.en = cells[3];
        rows[m.id] = m;
    }
    return rows;
}

// The real frame loop, headless; the shipped templates from the source tree; a canvas with the
// view layer and a top canvas; the shipped language rows; a recording log.
class UITest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        engine::ProcessState::ResetAll();
        log_ = std::make_shared<RecordingLog>();
        sol::KPLog::Init(sol::KPLogType::Log, {log_});
        // The process id keeps two runs of the suite at once (two builds, two checkouts) apart.
        dataDir_ =
            std::filesystem::temp_directory_path() /
            ("ui_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(::getpid()));
        // Process ids are reused, so a folder left by an earlier run may carry the same name;
        // stored records in it would change what is due.
        std::filesystem::remove_all(dataDir_);
        std::filesystem::create_directories(dataDir_);
        engine::platform::SetDataDir(dataDir_);
        engine::AppOptions o;
        o.headless = true;
        // PressBack injects Escape, which must reach the views and not end the application.
        o.quitOnEscape = false;
        o.renderHeadless = false;
        app_ = std::make_unique<engine::Application>(o);
        ASSERT_TRUE(app_->Init());
        engine::assets::BuiltinResources::SetRoot(std::filesystem::path(SOL_SOURCE_DIR) / "content");
        sol::RegisterUIComponents();
        rows_ = ShippedLanguageRows();
        // The lookup reads rows_ at call time through the captured fixture, so a test can add or
        // change rows after SetUp and still see them.
        sol::LocalizationManager::Instance().SetTextSource(
            [this](int id) -> std::optional<sol::LanguageModel> {
                auto it = rows_.find(id);
                if (it == rows_.end()) return std::nullopt;
                return it->second;
            });
        sol::LocalizationManager::Instance().SetLanguage(40);
        engine::Node* canvas = engine::Node::Create("MainCanvas");
        canvas->SetTag("MainCanvas");
        canvas->rect().Stretch();
        uiArea_ = engine::Node::Create("UIArea", canvas);
        uiArea_->rect().Stretch();
        top_ = engine::Node::Create("TopCanvas");
        top_->SetTag("TopCanvas");
        top_->rect().Stretch();
        sol::UIViewManager::Instance().SetUIRoot(uiArea_);
    }

    void TearDown() override {
        app_.reset();
        engine::ProcessState::ResetAll();
        engine::SetConsoleOutputEnabled(true);
        // With an error code, remove_all reports a failed delete without throwing, so leftover
        // files do not fail a test.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) app_->StepFrame();
    }
    // Counts 60 frames to a second and rounds to the nearest frame: 0.5 gives 30.5, cut to 30.
    void Seconds(double s) { Frames(static_cast<int>(s * 60 + 0.5)); }
    // The press and the release each get a frame of their own, so the loop sees both states of the
    // key.
    void PressBack() {
        engine::Input::InjectKey(engine::Key::Escape, true);
        Frames(1);
        engine::Input::InjectKey(engine::Key::Escape, false);
        Frames(1);
    }
    sol::UIViewManager& vm() { return sol::UIViewManager::Instance(); }

    std::unique_ptr<engine::Application> app_;
    std::shared_ptr<RecordingLog> log_;
    std::map<int, sol::LanguageModel> rows_;
    std::filesystem::path dataDir_;
    // Plain pointers into the scene; the fixture never deletes these nodes.
    engine::Node* uiArea_ = nullptr;
    engine::Node* top_ = nullptr;
};

}  // namespace uitest
