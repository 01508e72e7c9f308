/*
 * Extends the rewards fixture so that tests can write their own activities, images and remote
 * values and move time by hand. SetUp builds on the base fixture, then installs the manual clock
 * at a fixed noon and registers the configuration sources, and TearDown undoes this in reverse.
 * The static helpers write rows straight into the configuration database that the code under test
 * reads. AddTotalWin links them into one chain from activity to drop to item to image, and
 * UnlockStatus reads the outcome from the user database.
 */
#pragma once
// The rewards fixture with the engagement's rows: activities, images and remote values written
// into the configuration database, and a manual clock.
#include <memory>
#include <string>

#include "config/db/table_mapping.h"
#include "config/quillon/kp_quillon.h"
#include "config/rows/config_rows.h"
#include "core/services/core_services.h"
#include "core/services/quillon_config_values.h"
#include "foundation/time/kp_clock.h"
#include "rewards_fixture.h"

namespace sol::testing {

class EngagementTest : public RewardsTest {
protected:
    void SetUp() override {
        RewardsTest::SetUp();
        clock = ManualClock::Install(kNoonUtc, 1000);
        RegisterConfigServiceSources();
        SetGameConfig("background_newplayer_unlock_switch", "true");
    }
    void TearDown() override {
        // The clock is global, so it is put back before the base fixture ends; otherwise later
        // tests would run on the frozen time.
        KPClock::ResetForTests();
        RewardsTest::TearDown();
    }

    static SQLiteConnection& ConfigDb() { return *KPQuillon::GetReadOnlySqLiteConnection(); }
    static void SetGameConfig(const std::string& key, const std::string& value) {
        KPConfigGame row;
        row.Key = key;
        row.Value = value;
        TableMapping<KPConfigGame>::InsertOrReplace(ConfigDb(), row);
        // Cached configuration would hide the row just written, so the cache is cleared after the
        // insert and not before it.
        KPQuillon::ClearConfigCacheData();
    }
    static void ClearActivities() {
        ConfigDb().Execute("DELETE FROM \"" + KPQuillon::GetTableName<ActivityModel>() + "\"");
    }
    static void PutActivity(int id, int type, int sw, int num1, int num2, const std::string& dropId,
                            int round = 1) {
        TableMapping<ActivityModel>::InsertOrReplace(
            ConfigDb(), ActivityModel{id, type, sw, num1, num2, round, dropId, 1});
    }
    static void PutImage(int id, int type) {
        TableMapping<BackgroundConfigModel>::InsertOrReplace(
            ConfigDb(), BackgroundConfigModel{id, 0, "test", type, 0, "none", -1, -1, -1, "255|255|255", 0});
    }
    // A total-win activity granting image `resId` through drop 200000+n and item 70000+n.
    static void AddTotalWin(int id, int wins, int resId, int imageType, int sw = 1) {
        // Only the last three digits of the id count. Activity 300005 gives n = 5, hence drop
        // 200905 and item 70905, so two ids with the same last three digits would share these
        // rows.
        const int n = id % 1000;
        PutActivity(id, 3, sw, wins, 0, std::to_string(200900 + n), 0);
        PutDrop(200900 + n, std::to_string(70900 + n) + "|1|10000");
        // Image type 1 is granted by an item of sub-type 4, any other type by one of sub-type 3.
        // The effect text is the image id alone.
        PutItem(70900 + n, 2, imageType == 1 ? 4 : 3, -1, std::to_string(resId));
        PutImage(resId, imageType);
    }
    static int UnlockStatus(int resId) {
        // A resource without an unlock row gives -1, which keeps it apart from a row that exists
        // with some status.
        auto u = UserDataDB::Instance().GetUnlock(resId);
        return u ? u->Status : -1;
    }
    bool Logged(const std::string& part) const {
        for (const auto& l : log_->lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // 2026-12-24 12:00:00 UTC.
    static constexpr int64_t kNoonUtc = 1'798'113'600'000;
    static constexpr int64_t kDay = 86'400'000;
    std::shared_ptr<ManualClock> clock;
};

}  // namespace sol::testing
