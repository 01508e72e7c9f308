/*
 * Supplies the layered fixtures and helpers of the player tests. PlayerDataTest clears
 * process-wide state, points the program at a new folder and installs the clock; PlayerDbTest adds
 * a log sink, a table service and an initialised database on top. A derived fixture calls the base
 * SetUp first, because the database needs the folder, and the base TearDown last, because that
 * deletes it. The time zone and log helpers also work without the fixtures.
 */
#pragma once
// A temporary data folder with a fresh settings store, and a manual clock, for each test.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/process_state.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "foundation/prefs/kp_preferences.h"
#include "foundation/time/kp_clock.h"

namespace sol::testing {

// Two random numbers in the name keep test processes running side by side apart. Failure to create
// the folder throws, which fails the test.
inline std::filesystem::path MakeTempDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("sol_player_" + tag + "_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = MakeTempDir("data");
        // Clears what an earlier test left in the process before the new folder and clock are put
        // in place.
        engine::ProcessState::ResetAll();
        engine::platform::SetDataDir(dataDir);
        clock = ManualClock::Install(kNoonUtc, 1000);
    }
    void TearDown() override {
        engine::ProcessState::ResetAll();
        KPClock::ResetForTests();
        std::error_code ec;
        // The error code overload doesn't throw, and its result is ignored: a folder that can't be
        // removed doesn't fail the test.
        std::filesystem::remove_all(dataDir, ec);
    }
    // Looks the instance up on each call, so tests hold no reference that a reset could leave
    // dangling.
    engine::Settings& Settings() { return engine::Settings::Instance(); }

    // 2026-12-24 12:00:00 UTC (a Thursday).
    static constexpr int64_t kNoonUtc = 1'798'113'600'000;
    std::filesystem::path dataDir;
    std::shared_ptr<ManualClock> clock;
};

// Sets TZ for the scope of a test.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            had_ = true;
            // Copied, because the setenv below may invalidate the pointer from getenv.
            old_ = old;
        }
        setenv("TZ", tz, 1);
        // Makes the C library take up the changed variable. The zone applies to the whole process,
        // not just to this thread.
        tzset();
    }
    ~ScopedTimeZone() {
        if (had_) {
            setenv("TZ", old_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Tells a TZ that was unset from one that was empty, so the destructor can restore either.
    bool had_ = false;
    std::string old_;
};

}  // namespace sol::testing

#include <mutex>
#include <vector>

#include "foundation/log/kp_log.h"

namespace sol::testing {

// Collects every message KPLog hands out while it is installed.
class CaptureLog : public ILog {
public:
    void Log(const std::string& m) override { Add(m); }
    void LogInfo(const std::string& m) override { Add(m); }
    void LogWarning(const std::string& m) override { Add(m); }
    void LogAssertion(const std::string& m) override { Add(m); }
    void LogError(const std::string& m) override { Add(m); }
    void LogFatal(int, const std::string& m) override {
        Add(m);
        // Taken only after Add has returned: Add locks the same non-recursive mutex, and holding
        // it across that call would deadlock.
        std::lock_guard lock(mutex_);
        ++fatalCount_;
    }
    void LogException(const KPException& e) override { Add(e.message); }

    // Searches everything since Install, at any level; nothing clears the list, so an early
    // message still matches later.
    bool Contains(const std::string& part) const {
        std::lock_guard lock(mutex_);
        for (const auto& m : lines_)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
    int FatalCount() const {
        std::lock_guard lock(mutex_);
        return fatalCount_;
    }

    static std::shared_ptr<CaptureLog> Install() {
        auto sink = std::make_shared<CaptureLog>();
        // The logger and the test share one sink, so the test can go on reading what the logger
        // writes.
        KPLog::Init(KPLogType::Log, {sink});
        return sink;
    }

private:
    void Add(const std::string& m) {
        std::lock_guard lock(mutex_);
        lines_.push_back(m);
    }
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    int fatalCount_ = 0;
};

}  // namespace sol::testing

#include "config/db/table_mapping.h"
#include "core/game/game_session_data.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_data_db.h"
#include "core/services/core_services.h"
#include "foundation/time/kp_clock.h"

namespace sol::testing {

// Player data with a ready user database, the core's services in their minimal form and the
// one clock set by the test.
class PlayerDbTest : public PlayerDataTest {
protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        // Installed before Init, so that messages from opening the database are captured too.
        log = CaptureLog::Install();
        table = std::make_shared<BasicTableService>();
        CoreServices::SetTable(table);
        // A fatal failure here keeps the test body from running without a database.
        ASSERT_TRUE(UserDataDB::Instance().Init("1.0.0"));
    }
    void TearDown() override { PlayerDataTest::TearDown(); }
    // Reads the table anew on each call; a vector fetched earlier doesn't show later rounds.
    std::vector<UserDataModel> Rounds() {
        return TableMapping<UserDataModel>::List(*UserDataDB::Instance().Connection());
    }

    std::shared_ptr<CaptureLog> log;
    // The same object CoreServices holds, so setting its mode in a test changes what the code
    // under test sees.
    std::shared_ptr<BasicTableService> table;
};

}  // namespace sol::testing
