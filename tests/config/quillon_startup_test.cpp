/*
 * Drives KPQuillon through whole start-ups in the ConfigTest fixture and checks the status,
 * events, fatal log, preferences and database rows left behind. A later run of the app is played
 * by Restart() followed by another Start(); the database file and the preferences carry over and
 * decide whether that start counts as first install, upgrade or normal. Damage, a new version or a
 * fake submodule is put in before the Start() it is meant to affect. Time is faked through
 * delays_, so the wait for the submodules takes no real time.
 */
#include <fstream>

#include "config_fixture.h"
#include "foundation/csv/kp_csv_util.h"

namespace sol::testing {
namespace {

// Data rows of a shipped table (as packaged, with the build's generated rows merged in), counted by
// the CSV parser's own line rules.
std::size_t ShippedRows(const std::string& csvName) {
    const auto text = KPCSVUtil::GetDiskCsvContent(
        (std::filesystem::path(SOL_BINARY_DIR) / "assets" / "CSV" / (csvName + ".csv")).string());
    return KPCSVUtil::DataListWithContent(text, 3, csvName).size();
}

// Compares the database with the shipped CSV files table by table, so a table that is left out or
// loaded in part shows up by name.
TEST_F(ConfigTest, FirstStartFillsEveryShippedTable) {
    EXPECT_EQ(Start(), 1) << "offline first start ends before Initialize returns";
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::FinishWithoutTimeout);
    EXPECT_TRUE(KPQuillon::IsFirstInstall());
    EXPECT_TRUE(std::filesystem::exists(dir_ / "Databases" / "RawDatabase.db"));
    ASSERT_EQ(DefaultConfigTables().size(), 21u);
    for (const auto& [csvName, type] : DefaultConfigTables()) {
        const std::size_t expected = ShippedRows(csvName);
        // Without this check a missing or empty CSV would give 0 on both sides and the comparison
        // below would pass.
        EXPECT_GT(expected, 0u) << csvName;
        EXPECT_EQ(Count(type->tableName), static_cast<std::int64_t>(expected)) << csvName;
    }
    EXPECT_EQ(KPQuillon::GetTableList<LevelModel>().size(), 100u);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("background_player_default", 0), 13001);
    EXPECT_EQ(KPQuillon::GetConfigVersion(), 1);
    // The tables are applied when the remote submodule reports, and once more (nothing new) at the
    // end; without an A/B service the A/B submodule fails at once, so the start is no full success.
    EXPECT_EQ(events_,
              (std::vector<std::string>{"quillon_enter", "remoteconfig_enter", "remoteconfig_apply_success",
                                        "ab_test_init", "remoteconfig_apply_success",
                                        "quillon_request_fail_abtest", "quillon_finish"}));
    EXPECT_EQ(KPQuillon::GetAbTestStatus(), QuillonSubmoduleStatus::Fail);
    EXPECT_EQ(log_->fatal, std::vector<std::string>{});
    delays_->Advance(8000);  // the wait of a first start ends later and changes nothing
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::FinishWithoutTimeout);
}

TEST_F(ConfigTest, SameVersionRebuildsNothingAndUpgradeRebuilds) {
    Start();
    auto db = KPQuillon::GetReadOnlySqLiteConnection();
    db->Execute("INSERT INTO \"KPConfigGame\" (\"Key\",\"Value\") VALUES (?,?)",
                {std::string("sentinel"), std::string("1")});
    db.reset();

    Restart();
    EXPECT_EQ(Start(), 1);
    EXPECT_FALSE(KPQuillon::IsFirstInstall());
    EXPECT_FALSE(KPQuillon::IsUpgradeUser());
    EXPECT_EQ(KPQuillon::GameConfigIntValue("sentinel", 0), 1)
        << "a normal start keeps the database as it is";
    EXPECT_EQ(events_, std::vector<std::string>{"ab_test_init"});

    version_ = "1.1.0";
    Restart();
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(KPQuillon::IsUpgradeUser());
    EXPECT_EQ(KPQuillon::GameConfigIntValue("sentinel", 0), 0)
        << "an upgrade rebuilds from the shipped tables";
    EXPECT_EQ(KPPreferences::GetString(QuillonConstant::ApplicationVersionKey), "1.1.0");
}

// The stored version is the retry marker. It stays 1.0.0 when the rebuild fails, so the next start
// still sees 2.0.0 against 1.0.0 and counts as an upgrade; it moves to 2.0.0 with the successful
// rebuild, and the start after that is a normal one.
TEST_F(ConfigTest, FailedRebuildIsRetriedOnNextStart) {
    Start();
    version_ = "2.0.0";
    Restart();
    auto broken = std::make_shared<FakeRemote>();
    broken->reportAtOnce = 1;
    broken->all = std::nullopt;  // no index: nothing to rebuild from
    KPQuillon::SetRemoteConfigSubmodule(broken);
    EXPECT_EQ(Start(), 1) << "start-up ends even when the rebuild fails";
    EXPECT_TRUE(KPQuillon::IsUpgradeUser());
    EXPECT_EQ(KPPreferences::GetString(QuillonConstant::ApplicationVersionKey), "1.0.0");

    Restart();
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(KPQuillon::IsUpgradeUser()) << "the failed upgrade is tried again";
    EXPECT_EQ(KPPreferences::GetString(QuillonConstant::ApplicationVersionKey), "2.0.0");

    Restart();
    Start();
    EXPECT_FALSE(KPQuillon::IsUpgradeUser());
    EXPECT_FALSE(KPQuillon::IsFirstInstall());
}

TEST_F(ConfigTest, DeletedDatabaseOnNormalStartCountsAsFirstInstall) {
    Start();
    Restart();
    // On POSIX systems a SQLite connection still open would go on using the removed file, so the
    // reset comes before the removal.
    KPDBUtil::ResetForTests();
    std::filesystem::remove(dir_ / "Databases" / "RawDatabase.db");
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(KPQuillon::IsFirstInstall());
    EXPECT_EQ(log_->CountFatal("_SetupUserStatus 数据表缺失："), 1);
    EXPECT_EQ(Count("level_table"), 100);
}

// Covers two places that meet a damaged file: with preferences present the user status check
// reports it, with preferences deleted the opening of the connection does. Both end with
// level_table filled again.
TEST_F(ConfigTest, DamagedDatabaseIsRebuilt) {
    const auto db = dir_ / "Databases" / "RawDatabase.db";
    auto damage = [&] {
        KPDBUtil::ResetForTests();
        // A SQLite file starts with a fixed text header, so 4096 times 'x' is refused as not being
        // a database.
        std::ofstream(db, std::ios::trunc) << std::string(4096, 'x');
    };
    Start();  // normal start on a damaged file
    Restart();
    damage();
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(KPQuillon::IsFirstInstall());
    EXPECT_EQ(log_->CountFatal("_SetupUserStatus "), 1);
    EXPECT_EQ(Count("level_table"), 100);

    KPPreferences::DeleteAll();  // first start on a damaged file
    Restart();
    damage();
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(log_->CountFatal("CreateSQLiteConnection : "), 1);
    EXPECT_EQ(Count("level_table"), 100);
    Restart();
    Start();
    EXPECT_FALSE(KPQuillon::IsFirstInstall());
}

// A plain file takes the name of the database folder, so the database file cannot be created
// inside it. Start-up has to end all the same, and reads fall back to the default, an empty list
// or no rows.
TEST_F(ConfigTest, DatabaseThatCannotOpenStillFinishes) {
    std::ofstream(dir_ / "Databases") << "not a folder";
    EXPECT_EQ(Start(), 1);
    EXPECT_TRUE(KPQuillon::IsInitializeFinished());
    EXPECT_EQ(log_->CountFatal("CreateSQLiteConnection : "), 2);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("hint_time_count", 4), 4);
    EXPECT_TRUE(KPQuillon::GetTableList<LevelModel>().empty());
    // Adds up columns: a working database would answer this query with one row of one column and
    // give 1.
    int rows = 0;
    for (const auto& row : KPQuillon::CustomExecuteDeferredQuery("SELECT 1"))
        rows += static_cast<int>(row.size());
    EXPECT_EQ(rows, 0);
}

TEST_F(ConfigTest, SecondInitializeChangesNothing) {
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(Start(), 0);
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::FinishWithoutTimeout);
}

struct WaitCase {
    const char* name;
    bool firstStart;
    int expectedWait;
};

class WaitTest : public ConfigTest, public ::testing::WithParamInterface<WaitCase> {};

// Both fakes stay silent during Initialize, so the outcome depends on the kind of start. A normal
// start ends at once as timed out; a first install requests one delay, is still waiting at 7999,
// ends at 8000 with the local tables, and takes later reports as an update.
TEST_P(WaitTest, WaitsOnlyOnFirstInstallOrUpgrade) {
    if (!GetParam().firstStart) {
        Start();
        Restart();
    }
    auto remote = std::make_shared<FakeRemote>();
    remote->all = CsvContents{{"config_game", Csv("key,value", {"hint_time_count,3"})}};
    auto ab = std::make_shared<FakeAbTest>();
    ab->reportAtOnce = -2;
    KPQuillon::SetRemoteConfigSubmodule(remote);
    KPQuillon::SetAbTestSubmodule(ab);

    int finished = 0;
    KPQuillon::Initialize([&] { ++finished; });
    if (GetParam().expectedWait == 0) {
        EXPECT_EQ(finished, 1) << "no wait: ends before Initialize returns";
        EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::FinishWithTimeout);
        EXPECT_TRUE(delays_->requested.empty());
        return;
    }
    EXPECT_EQ(delays_->requested, std::vector<int>{GetParam().expectedWait});
    delays_->Advance(7999);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::During);
    // Reads before the end return the caller's default and log a fatal message naming the key,
    // although the remote fake already holds the value 3.
    EXPECT_EQ(KPQuillon::GameConfigIntValue("hint_time_count", -1), -1);
    EXPECT_EQ(log_->CountFatal("initialize not finish : hint_time_count"), 1);
    delays_->Advance(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::FinishWithTimeout);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("hint_time_count", -1), 3)
        << "local tables applied at the time-out";
    EXPECT_TRUE(HasEvent("quillon_timeout_remoteconfig"));
    EXPECT_TRUE(HasEvent("quillon_timeout_abtest"));
    EXPECT_TRUE(HasEvent("quillon_finish"));

    // Late data: the remote request answers with a new table after the wait ran out.
    int updates = 0, removed = 0;
    KPQuillon::AddDataUpdateCallBack([&] { ++updates; });
    const int token = KPQuillon::AddDataUpdateCallBack([&] { ++removed; });
    KPQuillon::RemoveDataUpdateCallBack(token);
    // The new table is set before the report, so whatever the report sets off finds it: the value
    // goes from 3 to 8.
    remote->storedStatus = 2;
    remote->updated = CsvContents{{"config_game", Csv("key,value", {"hint_time_count,8"})}};
    remote->report(2);
    ab->report(1);
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::DataUpdated);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("hint_time_count", -1), 8) << "caches cleared, new table read";
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(finished, 1) << "the finish action runs once";
    ab->report(1);
    EXPECT_EQ(updates, 1) << "DataUpdated is final";
}

INSTANTIATE_TEST_SUITE_P(Starts, WaitTest,
                         ::testing::Values(WaitCase{"FirstInstall", true, 8000},
                                           WaitCase{"NormalStart", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the NormalStart case above: there silent fakes lead to FinishWithTimeout,
// here the fixture's own submodules have reported by the time start-up ends.
TEST_F(ConfigTest, NormalStartWithReportsFinishesWithoutTimeout) {
    Start();
    Restart();
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::FinishWithoutTimeout);
    EXPECT_EQ(events_, std::vector<std::string>{"ab_test_init"}) << "the service itself sends none";
}

TEST_F(ConfigTest, DbPathAndNames) {
    EXPECT_EQ(KPDBUtil::GetDbFullPath("RawDatabase"), KPDBUtil::GetDbFullPath("RawDatabase.db"));
    EXPECT_EQ(KPDBUtil::GetDbFullPath("RawDatabase"), (dir_ / "Databases" / "RawDatabase.db").string());
    // A name with a path separator, an empty name or one with a semicolon gives an empty path.
    for (const char* bad : {"../evil", "a/b", "", "x;drop"})
        EXPECT_EQ(KPDBUtil::GetDbFullPath(bad), "") << bad;
}

}  // namespace
}  // namespace sol::testing
