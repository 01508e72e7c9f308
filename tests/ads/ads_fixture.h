/*
 * Puts an ad test on known ground and gives it handles to steer by. SetUp resets the process,
 * points the stored settings at an empty folder and then installs the log, the clock and the ad
 * service. The test body moves the clock and fires service events through the same shared objects
 * the code under test uses, then reads the outcome from the log or the recorded calls. TearDown
 * resets the process state before it deletes the folder.
 */
#pragma once
// A fresh process state per test: a temporary data folder for the stored settings, a hand-moved
// clock, the scripted ad service and a recording log.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analytics/ads/ad_config_manager.h"
#include "engine/core/process_state.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"
#include "tests/ads/fake_ad_mediation.h"

namespace sol::ads_test {

// Lines of each level land in one list without a mark of their kind, so Has cannot tell a warning
// from an error. A fatal line is also counted.
class LogLines : public ILog {
public:
    void Log(const std::string& m) override { Add(m); }
    void LogInfo(const std::string& m) override { Add(m); }
    void LogWarning(const std::string& m) override { Add(m); }
    void LogAssertion(const std::string& m) override { Add(m); }
    void LogError(const std::string& m) override { Add(m); }
    void LogFatal(int, const std::string& m) override {
        Add(m);
        ++fatal;
    }
    void LogException(const KPException& e) override { Add(e.message); }
    // Looks for a substring, so a test can leave out the variable end of a line.
    bool Has(const std::string& part) const {
        std::lock_guard lock(mutex_);
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines.clear();
    }
    std::vector<std::string> lines;
    int fatal = 0;

private:
    void Add(const std::string& m) {
        std::lock_guard lock(mutex_);
        lines.push_back(m);
    }
    mutable std::mutex mutex_;
};

// A row of the ad table.
inline AdConfigMeta Row(std::string type, bool on, int interval = 30, int reward = 30, int countdown = 0) {
    AdConfigMeta m;
    m.AdType = std::move(type);
    m.Switch = on;
    m.InterstitialInterval = interval;
    m.RewardInterval = reward;
    m.Countdown = countdown;
    return m;
}

class AdsTest : public ::testing::Test {
protected:
    static constexpr int64_t kStart = 1'800'000'000'000;  // a wall clock far from 0

    void SetUp() override {
        engine::ProcessState::ResetAll();
        dir_ = std::filesystem::temp_directory_path() /
               ("ads_test_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that stopped before TearDown left under the same test name.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::platform::SetDataDir(dir_);
        engine::Settings::ResetForTests();
        log = std::make_shared<LogLines>();
        KPLog::Init(KPLogType::Log, {log});
        clock = ManualClock::Install(kStart, 1'000'000);
        fake = FakeAdMediation::Install();
    }
    void TearDown() override {
        engine::ProcessState::ResetAll();
        KPClock::ResetForTests();
        std::error_code ec;
        // The error_code overload reports a failed delete through ec and does not throw, so a file
        // still held open does not fail the test.
        std::filesystem::remove_all(dir_, ec);
    }

    std::shared_ptr<LogLines> log;
    std::shared_ptr<ManualClock> clock;
    std::shared_ptr<FakeAdMediation> fake;

private:
    std::filesystem::path dir_;
};

}  // namespace sol::ads_test
