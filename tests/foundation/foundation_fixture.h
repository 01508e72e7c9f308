/*
 * Gives a test a process that starts clean and puts it back afterwards. SetUp empties a folder of
 * the test's own, drops state left by an earlier test, points the platform at the folder and only
 * then installs the capturing log; TearDown drops the state again before it deletes the folder.
 * The time zone and wall clock helpers override process-wide settings for as long as the object
 * lives.
 */
#pragma once
// Shared test helpers: a temporary data folder, a log sink that keeps every line, and a fake
// wall clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/process_state.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "foundation/log/kp_log.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/time/kp_clock.h"
#include "foundation/time/kp_date_time.h"
#include "foundation/utils/kp_file_util.h"

namespace soltest {

class CaptureLog : public sol::ILog {
public:
    void Log(const std::string& m) override { Add("log", m); }
    void LogInfo(const std::string& m) override { Add("info", m); }
    void LogWarning(const std::string& m) override { Add("warning", m); }
    void LogAssertion(const std::string& m) override { Add("assert", m); }
    void LogError(const std::string& m) override { Add("error", m); }
    void LogFatal(int domain, const std::string& m) override { Add("fatal " + std::to_string(domain), m); }
    void LogException(const sol::KPException& e) override { Add("exception", e.message); }

    // Returns a copy made under the lock, so a caller can walk the lines while other threads go on
    // logging.
    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    std::string All() {
        std::string all;
        for (const auto& l : Lines()) all += l + "\n";
        return all;
    }
    // A line begins with its kind, so the text can pin the level too: "error: disk full" is not
    // found in "warning: disk full".
    bool Contains(const std::string& text) { return All().find(text) != std::string::npos; }

private:
    void Add(const std::string& kind, const std::string& m) {
        std::lock_guard lock(mutex_);
        lines_.push_back(kind + ": " + m);
    }
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Sets the process time zone for the scope of a test.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        // Copied before setenv, which may invalidate the string getenv returned; had_ keeps an
        // unset TZ apart from an empty one.
        if (had_) old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_) setenv("TZ", old_.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    bool had_ = false;
    std::string old_;
};

// Points the wall clock at a settable UTC instant.
class FakeWallClock {
public:
    explicit FakeWallClock(const sol::KPDateTime& utc) { Set(utc); }
    ~FakeWallClock() { sol::KPClock::SetWallSourceForTests(nullptr); }
    void Set(const sol::KPDateTime& utc) {
        // Ticks are 100 ns units, so an instant one second after the epoch gives 10'000'000 here.
        auto ticks = utc.Ticks() - sol::KPDateTime::UnixEpochTicks;
        auto tp = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>(ticks)));
        // The instant is captured by value, so time stands still until the next Set.
        sol::KPClock::SetWallSourceForTests([tp] { return tp; });
    }
};

// A fresh data folder per test, with the stores that live in it reopened; a capturing log.
class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps parallel runs apart; the suite and test name keep the tests of one
        // run apart.
        dir_ = std::filesystem::temp_directory_path() / ("sol_foundation_" + std::to_string(::getpid()) +
                                                         "_" + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::ProcessState::ResetAll();
        engine::platform::SetDataDir(dir_);
        log_ = std::make_shared<CaptureLog>();
        sol::KPLog::Init(sol::KPLogType::Log, {log_});
    }
    void TearDown() override {
        engine::ProcessState::ResetAll();
        std::filesystem::remove_all(dir_);
    }
    // Drops what the process holds in memory, as a new run would.
    void Restart() {
        // The folder and the log stay, so the next read has to come from the files.
        sol::KPPreferences::ResetForTests();
        engine::Settings::ResetForTests();
    }

    std::filesystem::path dir_;
    std::shared_ptr<CaptureLog> log_;
};

}  // namespace soltest
