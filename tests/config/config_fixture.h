/*
 * Runs the config service in a data directory of its own, with a recorded log, a hand-driven clock
 * and scripted remote and A/B submodules, so a test decides when each outside event happens. SetUp
 * resets process state, sets the paths and the log, then lets Restart wire the service; a test
 * plugs in its fakes after that and calls Start. Reports travel from a fake's stored callback into
 * the service, and time-outs arrive through the fake clock. Files in the directory survive Restart
 * but not TearDown, which is how a second process start is imitated.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/db/kp_db_util.h"
#include "config/quillon/config_tables.h"
#include "config/quillon/kp_quillon.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"

namespace sol::testing {

// Records every message the game logs; fatal lines carry their domain.
class CaptureLog : public ILog {
public:
    void Log(const std::string& m) override { Add(m); }
    void LogInfo(const std::string& m) override { Add(m); }
    void LogWarning(const std::string& m) override { Add(m); }
    void LogAssertion(const std::string& m) override { Add(m); }
    void LogError(const std::string& m) override { Add(m); }
    // Fills both lists under one lock instead of calling Add, which would lock the same
    // non-recursive mutex again. Only `fatal` gets the domain in front: domain 5 with "x" is
    // stored there as "5 x" and in `all` as "x".
    void LogFatal(int domain, const std::string& m) override {
        std::lock_guard lock(mutex);
        fatal.push_back(std::to_string(domain) + " " + m);
        all.push_back(m);
    }
    void LogException(const KPException& e) override { Add(e.message); }
    void Add(const std::string& m) {
        std::lock_guard lock(mutex);
        all.push_back(m);
    }
    // Matches by substring, so a text such as "13 InsertOrReplace err" checks domain and message
    // together.
    int CountFatal(const std::string& text) {
        std::lock_guard lock(mutex);
        return static_cast<int>(std::count_if(fatal.begin(), fatal.end(), [&](const std::string& f) {
            return f.find(text) != std::string::npos;
        }));
    }
    bool Has(const std::string& text) {
        std::lock_guard lock(mutex);
        return std::any_of(all.begin(), all.end(),
                           [&](const std::string& f) { return f.find(text) != std::string::npos; });
    }
    std::mutex mutex;
    std::vector<std::string> all, fatal;
};

// Delays run when the test advances its clock.
class FakeDelays {
public:
    void Schedule(int ms, std::function<void()> action) {
        requested.push_back(ms);
        pending.push_back({now + ms, std::move(action)});
    }
    // Due actions run in the order they were scheduled, not by due time. An action set for 8000 ms
    // at time 0 runs on Advance(8000), as the comparison includes the exact moment.
    void Advance(int ms) {
        now += ms;
        for (std::size_t i = 0; i < pending.size();) {
            if (pending[i].first <= now) {
                // The action is moved out and its entry erased before the call, because it may
                // call Schedule and so reallocate `pending`. The index stays put, since the next
                // entry has slid into its place.
                auto action = std::move(pending[i].second);
                pending.erase(pending.begin() + static_cast<long>(i));
                action();
            } else {
                ++i;
            }
        }
    }
    long now = 0;
    // Keeps each requested delay even after its action has run, unlike `pending`.
    std::vector<int> requested;
    std::vector<std::pair<long, std::function<void()>>> pending;
};

// A remote-table submodule driven by the test: it reports when told and serves given texts.
class FakeRemote : public IRemoteConfigSubmodule {
public:
    void Init(bool, bool, SubmoduleReport r) override {
        report = std::move(r);
        // This report arrives while the caller is still inside Init.
        if (reportAtOnce != -2) report(reportAtOnce);
    }
    std::optional<CsvContents> GetAllConfigCsvContents() override { return all; }
    CsvContents GetUpdatedConfigCsvContents() override { return updated; }
    CsvContents GetConfigCsvContents(const std::vector<std::string>&) override { return restore; }
    void SaveUpdateData(bool save) override { saves.push_back(save); }
    int GetUpdateStatusCode() override { return storedStatus; }
    int GetConfigVersion() override { return 1; }

    int reportAtOnce = -2;  // -2: report only when the test calls `report`
    SubmoduleReport report;
    // Starts as present but empty, which is not the same as having no value.
    std::optional<CsvContents> all = CsvContents{};
    CsvContents updated, restore;
    std::vector<bool> saves;
    int storedStatus = -1;
};

class FakeAbTest : public IAbTestSubmodule {
public:
    void Init(bool, bool, SubmoduleReport r) override {
        report = std::move(r);
        if (reportAtOnce != -2) report(reportAtOnce);
    }
    void GetAbConfig(std::vector<std::string>& r, AbCsvFiles& f) override {
        r = records;
        f = files;
    }
    void SaveUpdateData(bool save) override { saves.push_back(save); }
    int GetUpdateStatusCode() override { return storedStatus; }

    // Unlike FakeRemote, this one reports during Init unless told otherwise; a test that wants a
    // silent A/B side sets -2.
    int reportAtOnce = 1;
    SubmoduleReport report;
    std::vector<std::string> records;
    AbCsvFiles files;
    std::vector<bool> saves;
    int storedStatus = -1;
};

// Two filler lines follow the header, so data begins on the fourth line. Csv("level,exp", {}) is a
// table with columns but no rows.
inline std::string Csv(const std::string& header, const std::vector<std::string>& rows) {
    std::string s = header + "\ntypes\ndescriptions";
    for (const auto& r : rows) s += "\n" + r;
    return s;
}

class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetConsoleOutputEnabled(false);
        engine::ProcessState::ResetAll();
        // Process id and test name keep test processes running side by side apart; anything left
        // under the same name is removed before use.
        dir_ = std::filesystem::temp_directory_path() /
               ("config_test_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::platform::SetDataDir(dir_);
        engine::platform::SetPackageDir(std::filesystem::path(SOL_BINARY_DIR) / "assets");
        log_ = std::make_shared<CaptureLog>();
        KPLog::Init(KPLogType::Log, {log_});
        Restart();
    }
    void TearDown() override {
        engine::ProcessState::ResetAll();
        std::filesystem::remove_all(dir_);
        engine::SetConsoleOutputEnabled(true);
    }

    // A new process: service, connections and preferences are read again from disk.
    void Restart() {
        KPQuillon::ResetForTests();
        KPDBUtil::ResetForTests();
        KPPreferences::ResetForTests();
        engine::Settings::ResetForTests();
        events_.clear();
        // A fresh clock starts at 0 with nothing pending. The scheduler below holds its own
        // reference, so its `d` stays valid when the next Restart replaces delays_.
        delays_ = std::make_shared<FakeDelays>();
        KPQuillon::SetCsvModelTypeMapper(DefaultConfigTables());
        KPQuillon::SetDelayScheduler(
            [d = delays_](int ms, std::function<void()> a) { d->Schedule(ms, std::move(a)); });
        KPQuillon::SetEventSink([this](const std::string& e) { events_.push_back(e); });
        // A changed version_ reaches the service only through this call, so it has to be set
        // before Restart.
        KPQuillon::SetApplicationVersion(version_);
    }

    // How often the start reported its finish before returning; a later report (a time-out) is
    // counted in finished_, which outlives the call.
    int Start() {
        // Restart does not reset finished_, so only the difference belongs to this start.
        const int before = finished_;
        KPQuillon::Initialize([this] { ++finished_; });
        return finished_ - before;
    }
    int finished_ = 0;

    std::int64_t Count(const std::string& table) {
        // A table name cannot be a bound parameter, so it is quoted into the text. The first row
        // ends the loop; -1 means the query gave no row.
        for (const auto& row :
             KPQuillon::CustomExecuteDeferredQuery("SELECT COUNT(*) FROM " + QuoteIdent(table)))
            return std::get<std::int64_t>(row[0]);
        return -1;
    }

    bool HasEvent(const std::string& e) const {
        // Compares whole strings, unlike CaptureLog::Has.
        return std::find(events_.begin(), events_.end(), e) != events_.end();
    }

    std::filesystem::path dir_;
    std::shared_ptr<CaptureLog> log_;
    std::shared_ptr<FakeDelays> delays_;
    std::vector<std::string> events_;
    std::string version_ = "1.0.0";
};

}  // namespace sol::testing
