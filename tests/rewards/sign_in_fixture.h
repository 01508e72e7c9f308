/*
 * Binds the process-wide services that the sign-in manager reads to members of a test fixture. The
 * callbacks look at rows_, drops_, brokenDrops_ and newUser_ on each call, so a test can change
 * them at any moment, while configInts_ is copied when a process starts. StartProcess and
 * EndProcess stand for one run of the game; the folder and the clock reading pass from one run to
 * the next. What the manager does comes back through dropped_, opened_ and the lines in log_.
 */
#pragma once
// The sign-in over a temporary preferences folder, a hand-moved clock in a chosen time zone,
// configuration values and rounds the test sets, and drops that answer from a table of entries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/services/core_services.h"
#include "engine/core/log.h"
#include "engine/core/process_state.h"
#include "engine/platform/device_info.h"
#include "engine/platform/paths.h"
#include "engine/platform/store_writer.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"
#include "rewards/sign_in_reward_manager.h"

namespace rewardstest {

class FakeConfig : public sol::DefaultConfigValues {
public:
    int GetInt(std::string_view key, int d) const override {
        // The map compares with plain std::string keys, so the view has to be copied into a string
        // before the lookup.
        auto it = ints.find(std::string(key));
        return it == ints.end() ? d : it->second;
    }
    std::map<std::string, int> ints;
};

// Every level lands in one list in call order and the level itself is dropped, so a test can tell
// lines apart only by their text.
class LineLog : public sol::ILog {
public:
    std::vector<std::string> lines;
    void Log(const std::string& m) override { lines.push_back(m); }
    void LogInfo(const std::string& m) override { lines.push_back(m); }
    void LogWarning(const std::string& m) override { lines.push_back(m); }
    void LogAssertion(const std::string& m) override { lines.push_back(m); }
    void LogError(const std::string& m) override { lines.push_back(m); }
    void LogFatal(int, const std::string& m) override { lines.push_back(m); }
    void LogException(const sol::KPException& e) override { lines.push_back(e.message); }
    bool Contains(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// 2026-12-30 00:00 UTC.
constexpr int64_t kDay0Utc = 1798588800000LL;
constexpr int64_t kHourMs = 3600 * 1000LL;
// A fixed 24 hours: advancing by it across a daylight-saving change shifts the local time of day.
constexpr int64_t kDayMs = 24 * kHourMs;

// Round r (1-based), day d: drop r*100 + d; each drop one prop of count d.
inline std::vector<sol::ActivityModel> Rounds(int rounds, int days, int num2 = 1) {
    std::vector<sol::ActivityModel> rows;
    // Ids run on across rounds: Rounds(2, 7) gives ids 1 to 14, and day 3 of round 2 is id 10 with
    // DropId "203".
    int id = 1;
    for (int r = 1; r <= rounds; ++r)
        for (int d = 1; d <= days; ++d) {
            sol::ActivityModel a;
            a.Id = id++;
            a.Type = 2;
            a.Switch = 1;
            a.Num1 = d;
            a.Num2 = num2;
            a.Round = r;
            // Keep days below 100: day 101 of round 1 would get 201, the same drop as day 1 of
            // round 2.
            a.DropId = std::to_string(r * 100 + d);
            rows.push_back(a);
        }
    return rows;
}

class SignInTest : public ::testing::Test {
protected:
    void SetUp() override { StartProcess(true); }
    void TearDown() override {
        // Ends the process first, so that pending writes are flushed while the folder still
        // exists.
        EndProcess();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        SetZone(nullptr);
    }

    // A start of the game on the same folder: every store read again, the clock where it was.
    void StartProcess(bool fresh = false) {
        engine::SetConsoleOutputEnabled(false);
        engine::ProcessState::ResetAll();
        // Only the first start chooses and empties the folder. Restart leaves it alone, because
        // the stored sign-in is what the next run has to find.
        if (fresh) {
            dir_ =
                std::filesystem::temp_directory_path() /
                ("sign_in_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
            std::filesystem::remove_all(dir_);
            std::filesystem::create_directories(dir_);
        }
        engine::platform::SetDataDir(dir_);
        engine::platform::SetReachabilityOverride(engine::platform::NetworkReachability::ViaLocalAreaNetwork);
        log_ = std::make_shared<LineLog>();
        sol::KPLog::Init(sol::KPLogType::Log, {log_});
        // Starts from the time that EndProcess took from the previous clock, so a restart does not
        // undo earlier calls of Advance.
        clock_ = sol::ManualClock::Install(nowUtc_);
        config_ = std::make_shared<FakeConfig>();
        // A copy: later changes to configInts_ show after the next Restart, changes to
        // config_->ints at once.
        config_->ints = configInts_;
        sol::CoreServices::SetConfig(config_);
        auto& s = sol::SignInRewardManager::Sources();
        s.activities = [this] { return rows_; };
        // drops_ wins over brokenDrops_, and an id in neither gets one made-up entry: drop 203
        // yields count 203 % 100 = 3. An empty vector in drops_ is still an answer, unlike
        // nullopt.
        s.dropEntries = [this](int dropId) -> std::optional<std::vector<sol::SignInRewardEntry>> {
            auto it = drops_.find(dropId);
            if (it != drops_.end()) return it->second;
            if (brokenDrops_.count(dropId)) return std::nullopt;
            return std::vector<sol::SignInRewardEntry>{{dropId, 3001, dropId % 100, 3, 3}};
        };
        s.drop = [this](int dropId) {
            dropped_.push_back(dropId);
            return true;
        };
        s.item = [](int) { return std::nullopt; };
        s.isNewUser = [this] { return newUser_; };
        s.openBoard = [this](int day) { opened_.push_back(day); };
    }
    void EndProcess() {
        // The clock has to be read before ResetForTests below takes it out of use.
        nowUtc_ = clock_ ? clock_->UtcNowMs() : nowUtc_;
        engine::platform::StoreWriter::Instance().FlushAll();
        sol::KPClock::ResetForTests();
        engine::platform::SetReachabilityOverride(std::nullopt);
        engine::ProcessState::ResetAll();
    }
    void Restart() {
        EndProcess();
        StartProcess();
    }
    static void SetZone(const char* tz) {
        if (tz) setenv("TZ", tz, 1);
        else unsetenv("TZ");
        // The C library may go on using the old zone until tzset reads TZ again.
        tzset();
    }
    sol::SignInRewardManager& M() { return sol::SignInRewardManager::Instance(); }
    // The board opened by the popup sequence, and the player's claim there.
    bool OpenAndClaim() {
        // Cleared so that back() is a day opened by this call and not by an earlier one. The
        // result says that a board opened, not that the claim succeeded.
        opened_.clear();
        if (!M().CheckSignIn(false) || opened_.empty()) return false;
        M().ClaimDay(opened_.back());
        return true;
    }
    void Advance(int64_t ms) { clock_->Advance(ms); }

    std::filesystem::path dir_;
    std::shared_ptr<LineLog> log_;
    std::shared_ptr<sol::ManualClock> clock_;
    std::shared_ptr<FakeConfig> config_;
    std::map<std::string, int> configInts_{{"sign_in_bonus_switch", 1}};
    // Noon UTC, so the local date is also 30 December in zones from UTC-12 up to just under
    // UTC+12.
    int64_t nowUtc_ = kDay0Utc + 12 * kHourMs;
    std::vector<sol::ActivityModel> rows_ = Rounds(2, 7);
    std::map<int, std::vector<sol::SignInRewardEntry>> drops_;
    std::set<int> brokenDrops_;
    bool newUser_ = true;
    std::vector<int> opened_, dropped_;
};

}  // namespace rewardstest
