#pragma once
// A temporary data folder with a fresh settings store, and a manual clock, for each test.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "foundation/lifecycle/session_clock.h"

namespace sol::testing {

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
        engine::platform::SetDataDir(dataDir);
        engine::Settings::ResetForTests();
        clock = std::make_shared<ManualSessionClock>(kNoonUtc, 1000);
        SessionClock::Install(clock);
    }
    void TearDown() override {
        SessionClock::Install(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    engine::Settings& Settings() { return engine::Settings::Instance(); }

    // 2026-12-24 12:00:00 UTC (a Thursday).
    static constexpr int64_t kNoonUtc = 1'798'113'600'000;
    std::filesystem::path dataDir;
    std::shared_ptr<ManualSessionClock> clock;
};

// Sets TZ for the scope of a test.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) {
            had_ = true;
            old_ = old;
        }
        setenv("TZ", tz, 1);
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
    bool had_ = false;
    std::string old_;
};

}  // namespace sol::testing
