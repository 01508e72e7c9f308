/*
 * Checks the config service from reading single values up to replacing whole tables, and the row
 * mapper against a SQLite file. The read tests put known rows in the game table and watch
 * conversion, defaults and caching. The update tests hand texts or records to the fakes, several
 * calling a sync step directly after Start, and then compare tables, log and save flags. The value
 * cache is cleared where a later read must show the database rather than an earlier answer.
 */
#include <fstream>
#include <thread>

#include "config/rows/user_rows.h"
#include "config_fixture.h"

namespace sol::testing {
namespace {

// A started service whose game table holds exactly the given rows.
class DataTest : public ConfigTest {
protected:
    void StartWith(const std::vector<std::pair<std::string, std::string>>& rows) {
        // Starting comes first, as the rows below replace what the start has put in the table.
        Start();
        auto db = KPQuillon::GetReadOnlySqLiteConnection();
        TableMapping<KPConfigGame>::DeleteAll(*db);
        for (const auto& [k, v] : rows) {
            KPConfigGame row;
            row.Key = k;
            row.Value = v;
            TableMapping<KPConfigGame>::InsertOrReplace(*db, row);
        }
        // The rows went straight to the table, so a value cached during the start could otherwise
        // hide them.
        KPQuillon::ClearConfigCacheData();
    }
};

TEST_F(DataTest, GetterParseCases) {
    StartWith({{"i", " 12 "},
               {"y1", "yes"},
               {"y2", "Yes"},
               {"y3", "YES"},
               {"yy", "Y"},
               {"arr", "3|5|8"},
               {"arr_gap", "3||5"},
               {"arr_end", "3|5|"},
               {"arr_bad", "3|a"},
               {"dec", "3.5"},
               {"fcomma", "1,5"},
               {"fexp", "1.5e1"},
               {"words", "ab||cd"},
               {"no", "no"},
               {"big", "2147483648"}});
    using Q = KPQuillon;
    // Number parsing ignores the spaces around 12, while the string getter further down returns
    // them unchanged.
    EXPECT_EQ(Q::GameConfigIntValue("i", 0), 12);
    // The order of these two reads matters: the first fails to parse and caches its default true,
    // which the second then gets despite passing false.
    EXPECT_EQ(Q::GameConfigBoolValue("i", true), true) << "' 12 ' as bool gives the default";
    EXPECT_EQ(Q::GameConfigBoolValue("i", false), true) << "the cache keeps the first caller's default";
    for (const char* k : {"y1", "y2", "y3"}) EXPECT_TRUE(Q::GameConfigBoolValue(k, false)) << k;
    EXPECT_FALSE(Q::GameConfigBoolValue("no", true));
    EXPECT_TRUE(Q::GameConfigBoolValue("yy", true));
    EXPECT_EQ(Q::GameConfigIntArrayValue("arr", {}), (std::vector<int>{3, 5, 8}));
    // One empty or non-numeric element rejects the whole array: "3||5" gives the default {-1}, not
    // {3, 5}.
    for (const char* k : {"arr_gap", "arr_end", "arr_bad"})
        EXPECT_EQ(Q::GameConfigIntArrayValue(k, std::vector<int>{-1}), (std::vector<int>{-1})) << k;
    EXPECT_EQ(Q::GameConfigIntValue("dec", 7), 7);
    // 2147483648 is one above the largest 32-bit int, so the default comes back instead of a
    // wrapped number.
    EXPECT_EQ(Q::GameConfigIntValue("big", 7), 7);
    // A comma is no decimal separator here: "1,5" gives the default, neither 1.5 nor 1.
    EXPECT_FLOAT_EQ(Q::GameConfigFloatValue("fcomma", -1.0f), -1.0f);
    EXPECT_FLOAT_EQ(Q::GameConfigFloatValue("fexp", 0.0f), 15.0f);
    // This key was cached as int 7 above. Getting 3.5 now shows that the cache keeps the kinds of
    // value apart.
    EXPECT_FLOAT_EQ(Q::GameConfigFloatValue("dec", 0.0f), 3.5f) << "the same key read as another kind";
    EXPECT_EQ(Q::GameConfigFloatArrayValue("arr", {}), (std::vector<float>{3, 5, 8}));
    // String arrays keep an empty element, which the int arrays above refuse.
    EXPECT_EQ(Q::GameConfigStringArrayValue("words", {}), (std::vector<std::string>{"ab", "", "cd"}));
    EXPECT_EQ(Q::GameConfigStringValue("i", ""), " 12 ");
    const std::function<std::string(const KPConfigGame&)> keyPlus4 = [](const KPConfigGame& r) {
        return r.Key + "4";
    };
    // The row is found by "i", but the selector's result is parsed instead of Value. "i4" is no
    // integer, so the default 0 comes back; reading Value would have given 12.
    EXPECT_EQ((Q::GroupConfigResult<KPConfigGame, int>("i", keyPlus4, 0)), 0)
        << "the selector's text 'i4' is read";
    EXPECT_EQ(Q::GetConfigIntValue<KPConfigGame>("i", 0), 12);
    // Rows that exist but do not parse fall back without a fatal line.
    EXPECT_EQ(log_->fatal, std::vector<std::string>{});
}

TEST_F(DataTest, CacheKeepsFirstDefaultAndMissingKeyLogsOnce) {
    StartWith({{"empty", ""}, {"bad", "x"}});
    // An empty value counts as unparsable, and the fallback 5 is cached, so the next caller's 9 is
    // ignored.
    EXPECT_EQ(KPQuillon::GameConfigIntValue("empty", 5), 5);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("empty", 9), 5);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("bad", 1), 1);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("bad", 2), 1);

    EXPECT_EQ(KPQuillon::GameConfigIntValue("missing", 7), 7);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("missing", 8), 8) << "missing rows are not cached";
    EXPECT_EQ(KPQuillon::GameConfigStringValue("missing", "s"), "s");
    // Three reads, two as int and one as string, leave a single line: the key is reported once,
    // whatever kind is asked for.
    EXPECT_EQ(log_->CountFatal("config key 404 : missing - KPConfigGame"), 1);
    EXPECT_EQ(log_->CountFatal("5 config key 404"), 1) << "domain 5";
    EXPECT_FALSE(KPQuillon::GetConfigModel<KPConfigGame>("missing").has_value());
    EXPECT_EQ(KPQuillon::GetConfigModel<KPConfigGame>("bad")->Value, "x");
}

TEST_F(ConfigTest, ReadsBeforeInitializeGiveDefaultsEveryTime) {
    EXPECT_TRUE(KPQuillon::GetTableList<LevelModel>().empty());
    EXPECT_EQ(KPQuillon::GameConfigIntValue("background_player_default", 1), 1);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("background_player_default", 1), 1);
    // Unlike a missing key, an early read is logged each time.
    EXPECT_EQ(log_->CountFatal("initialize not finish : background_player_default"), 2);
    EXPECT_EQ(log_->fatal.size(), 2u) << "the table list logs nothing";
    Start();
    // The early default 1 was not cached, or it would be returned here instead of 13001.
    EXPECT_EQ(KPQuillon::GameConfigIntValue("background_player_default", 1), 13001);
}

// A table whose write fails after another table has been replaced.
struct BrokenRows : ParsedRows {
    const ConfigTableType& Type() const override { return type; }
    std::size_t Count() const override { return 1; }
    int ReplaceTable(SQLiteConnection& c) const override {
        // Damages a table other than its own before throwing, so only a rollback of the whole
        // transaction can bring level_table back.
        c.Execute("DROP TABLE IF EXISTS \"level_table\"");
        throw std::runtime_error("disk full");
    }
    std::vector<std::pair<std::string, std::string>> Fields() const override { return {}; }
    SqlParams Values(std::size_t, const std::vector<std::string>&) const override { return {}; }
    int InsertOrReplaceRow(SQLiteConnection&, std::size_t) const override { return 0; }
    ConfigTableType type{"BrokenModel", "broken_table", nullptr, nullptr, {}, nullptr};
};

TEST_F(ConfigTest, TransactionFailingHalfwayLeavesTablesAsTheyWere) {
    Start();
    // Restart installs the default mapper, so the extended map below has to be set after it. The
    // database from the first start stays on disk.
    Restart();
    ConfigTableType broken{
        "BrokenModel",
        "broken_table",
        [](std::string_view, int, std::string_view) { return std::make_shared<BrokenRows>(); },
        nullptr,
        {},
        nullptr};
    auto map = DefaultConfigTables();
    // The map stores the address of `broken`, which therefore has to outlive the sync calls below.
    map.emplace_back("zz_broken", &broken);
    KPQuillon::SetCsvModelTypeMapper(map);
    auto remote = std::make_shared<FakeRemote>();
    remote->reportAtOnce = 1;
    KPQuillon::SetRemoteConfigSubmodule(remote);
    Start();

    remote->updated = CsvContents{{"config_game", Csv("key,value", {"only,1"})},
                                  {"level", Csv("level,exp", {})},  // no rows: never dropped
                                  {"zz_broken", "x"}};
    // The sync reports failure through its result; the exception thrown in ReplaceTable does not
    // reach the caller.
    EXPECT_FALSE(KPQuillon::Instance()._SyncRemoteConfigData(false, "NormalUser"));
    EXPECT_EQ(log_->CountFatal("SyncRemoteConfigData: insertDb: disk full"), 1);
    // A text without data rows is logged and its table left alone, so level_table keeps 100 rows
    // here and also after the successful sync below.
    EXPECT_EQ(log_->CountFatal("SyncRemoteConfigData: model count 0 LevelModel"), 1);
    EXPECT_EQ(Count("level_table"), 100);
    EXPECT_EQ(KPQuillon::GameConfigIntValue("background_player_default", 0), 13001)
        << "config_game rolled back";
    // The submodule is told not to keep the update, so its stored state does not run ahead of the
    // tables.
    EXPECT_EQ(remote->saves.back(), false);

    remote->updated.erase("zz_broken");
    remote->updated["unknown"] = "a,b";
    EXPECT_FALSE(KPQuillon::Instance()._SyncRemoteConfigData(false, "NormalUser"))
        << "a table that is not registered refuses the whole update";
    EXPECT_EQ(Count("level_table"), 100);
    remote->updated.erase("unknown");
    // Only config_game and the empty level text remain. The empty one does not fail the update, so
    // this call succeeds.
    EXPECT_TRUE(KPQuillon::Instance()._SyncRemoteConfigData(false, "NormalUser"));
    // Without this, a later read could be answered from values cached before the table was
    // replaced.
    KPQuillon::ClearConfigCacheData();
    EXPECT_EQ(KPQuillon::GameConfigIntValue("only", 0), 1);
    EXPECT_EQ(Count("level_table"), 100);
    EXPECT_TRUE(log_->Has("sync RemoteConfig - KPCSVFileInfo 找不到：unknown"));
}

// A record reads csvname:TABLE@KEYCOLUMN:KEY@@COLUMN:VALUE, and the table may be given with or
// without ".csv".
TEST_F(ConfigTest, AbRecordsUpdateRowsInOneTransaction) {
    auto ab = std::make_shared<FakeAbTest>();
    KPQuillon::SetAbTestSubmodule(ab);
    Start();
    struct Case {
        std::vector<std::string> records;
        bool ok;
        int hint;  // hint_time_count afterwards
        std::string fatal;
    };
    // The cases share one database and run in order. The first sets 9, the second 6, and each
    // rejected case must leave that 6. In the third, a valid record setting 1 precedes a malformed
    // one, so a 1 afterwards would mean half a batch was kept. A stray control character before
    // the 6 does no harm, and 4100 digits alone exceed the 4096-byte limit.
    const std::vector<Case> cases = {
        {{"csvname:config_game@key:hint_time_count@@value:9"}, true, 9, ""},
        {{"csvname:config_game.csv@key:brand_new@@value:4",
          "csvname:config_game@key:hint_time_count@@value:\b6"},
         true,
         6,
         ""},
        {{"csvname:config_game@key:hint_time_count@@value:1", "no separator"},
         false,
         6,
         "替换CSV某行数据错误:no separator"},
        {{"csvname:config_game@keyhint@@value:1"}, false, 6, " 主键解析异常：keyhint"},
        {{"csvname:config_game@key:x@@:1"}, false, 6, " 字段解析异常：:1"},
        {{"csvname:nothere@key:x@@value:1"}, false, 6, " csvName不存在"},
        {{"csvname:config_game@key:x@@other:1"}, false, 6, " 要更新的字段找不到"},
        {{"csvname:level@level:3@@exp:abc"}, false, 6, " SQL Mapping 找不到"},
        {{"csvname:config_game@key:hint_time_count@@value:" + std::string(4100, '7')},
         false,
         6,
         " record longer than 4096 bytes"},
    };
    for (const auto& c : cases) {
        ab->records = c.records;
        // Emptied per case, so the comparisons below also prove that the sync reports exactly
        // once.
        ab->saves.clear();
        EXPECT_EQ(KPQuillon::Instance()._SyncAbConfig("NormalUser"), c.ok) << c.records.front();
        KPQuillon::ClearConfigCacheData();
        EXPECT_EQ(KPQuillon::GameConfigIntValue("hint_time_count", -1), c.hint) << c.records.front();
        if (c.ok) {
            EXPECT_EQ(ab->saves, std::vector<bool>{true});
        } else {
            EXPECT_EQ(ab->saves, std::vector<bool>{false})
                << "a rejected record is never applied, and the A/B manager is told so";
            // The log is not emptied between cases, so each expected text has to be specific to
            // one case.
            EXPECT_EQ(log_->CountFatal(c.fatal), 1) << c.fatal;
        }
    }
    EXPECT_EQ(KPQuillon::GameConfigIntValue("brand_new", 0), 4) << "an update that matched no row inserts it";
    EXPECT_TRUE(log_->Has("AB update fail, tryAdd succ: brand_new"));
    // Two accepted batches changed config_game, yet it is listed once; level, named only in a
    // rejected record, is absent.
    EXPECT_EQ(KPQuillon::Instance().GetAbModifiedCsvNameList(), std::vector<std::string>{"config_game"});
}

TEST_F(ConfigTest, NormalStartRestoresTablesChangedByEarlierAbData) {
    auto ab = std::make_shared<FakeAbTest>();
    ab->records = {"csvname:config_game@key:hint_time_count@@value:9"};
    KPQuillon::SetAbTestSubmodule(ab);
    Start();
    EXPECT_EQ(KPQuillon::GameConfigIntValue("hint_time_count", -1), 9);

    Restart();
    auto remote = std::make_shared<FakeRemote>();
    remote->reportAtOnce = 1;
    remote->restore = CsvContents{{"config_game", Csv("key,value", {"hint_time_count,3"})}};
    // The same fake is reused, so its old record must go, or the second start would set 9 again.
    ab->records.clear();
    ab->reportAtOnce = 2;  // new A/B data (none left): the normal start applies them
    KPQuillon::SetRemoteConfigSubmodule(remote);
    KPQuillon::SetAbTestSubmodule(ab);
    Start();
    // The database written by the first start is still in the directory, so this start counts as a
    // later one.
    EXPECT_FALSE(KPQuillon::IsFirstInstall());
    // The 3 can only come from the remote fake's `restore` text; an unrestored table would still
    // give 9.
    EXPECT_EQ(KPQuillon::GameConfigIntValue("hint_time_count", -1), 3) << "restored from the local copy";
}

TEST_F(ConfigTest, AbCsvFileReplacesTable) {
    auto ab = std::make_shared<FakeAbTest>();
    KPQuillon::SetAbTestSubmodule(ab);
    Start();
    const auto file = dir_ / "level.csv";
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the sync reads it.
    std::ofstream(file) << Csv("level,exp", {"1,5", "2,6"});
    // The key "x" does not choose the table: level.csv replaces level_table, so the name comes
    // from the file.
    ab->files = {{"x", file.string()}};
    EXPECT_TRUE(KPQuillon::Instance()._SyncAbConfig("NormalUser"));
    EXPECT_EQ(Count("level_table"), 2);
    ab->files = {{"x", (dir_ / "missing.csv").string()}};
    // A file that does not exist fails the sync, but the two rows and the list entry from the
    // earlier success stay.
    EXPECT_FALSE(KPQuillon::Instance()._SyncAbConfig("NormalUser"));
    EXPECT_EQ(log_->CountFatal("AB FilePath找不到 "), 1);
    EXPECT_EQ(Count("level_table"), 2);
    EXPECT_EQ(KPQuillon::Instance().GetAbModifiedCsvNameList(), std::vector<std::string>{"level"});
}

TEST_F(ConfigTest, RawQueryBindsParametersAndWalksOnce) {
    Start();
    // Each selected column comes back as a different variant type: integer, null, real and blob.
    // BETWEEN includes both bounds, so 3 and 4 give two rows.
    auto q = KPQuillon::CustomExecuteDeferredQuery(
        "SELECT level, exp, NULL, 0.5, CAST('ab' AS BLOB) FROM level_table WHERE level BETWEEN ? AND ? ORDER "
        "BY level",
        {std::int64_t{3}, std::int64_t{4}});
    std::vector<std::int64_t> levels;
    for (const auto& row : q) {
        levels.push_back(std::get<std::int64_t>(row[0]));
        EXPECT_TRUE(std::holds_alternative<std::monostate>(row[2]));
        EXPECT_DOUBLE_EQ(std::get<double>(row[3]), 0.5);
        EXPECT_EQ(std::get<BlobRef>(row[4]).size(), 2u);
    }
    EXPECT_EQ(levels, (std::vector<std::int64_t>{3, 4}));
    // A query object can be walked once; asking for a second walk throws instead of running the
    // statement again.
    EXPECT_THROW(q.begin(), std::logic_error);

    // A hostile value stays a value.
    int rows = 0;
    // Joined into the SQL text, this value would make the condition true for each row. Bound, it
    // is compared with Key as one string and matches nothing.
    for (const auto& row : KPQuillon::CustomExecuteDeferredQuery("SELECT * FROM KPConfigGame WHERE Key = ?",
                                                                 {std::string("x' OR '1'='1")}))
        rows += static_cast<int>(!row.empty());
    EXPECT_EQ(rows, 0);

    // Abandoning a walk releases the connection's lock: another thread can query afterwards.
    {
        // The inner block destroys the iterator and the query after a single step, which ends the
        // walk early.
        auto partial = KPQuillon::CustomExecuteDeferredQuery("SELECT level FROM level_table");
        auto it = partial.begin();
        EXPECT_NE(it, partial.end());
    }
    std::size_t fromThread = 0;
    // The join comes before fromThread is read. If the lock were still held, this would hang
    // rather than fail an expectation.
    std::thread([&] { fromThread = KPQuillon::GetTableList<LevelModel>().size(); }).join();
    EXPECT_EQ(fromThread, 100u);
}

TEST_F(ConfigTest, ObjectMapperOnUserRows) {
    // A database file of its own, used without starting the service; TearDown removes it with the
    // directory.
    auto db = SQLiteConnection::Open((dir_ / "user.db").string());
    TableMapping<ItemDataModel>::CreateTable(*db);
    ItemDataModel a(-1, 3001, 2), b(-1, 3002, 5);
    EXPECT_EQ(KPDBUtil::Insert(a, *db), 1);
    EXPECT_EQ(KPDBUtil::Insert(b, *db), 1);
    // Insert writes the new key back into the object, replacing the -1 it was built with.
    EXPECT_EQ(a.guid, 1);
    EXPECT_EQ(b.guid, 2);
    b.count = 9;
    // b now carries key 2, so this overwrites its row instead of adding a third.
    EXPECT_EQ(KPDBUtil::InsertOrReplace(b, *db), 1);
    const auto found = TableMapping<ItemDataModel>::Find(*db, std::int64_t{2});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->count, 9);
    EXPECT_EQ(found->ToString(), "Item: [2, 3002, 9]");
    EXPECT_EQ(TableMapping<ItemDataModel>::List(*db).size(), 2u);
    // Here the given keys 5 and 6 are used, and the result is the number of rows written.
    EXPECT_EQ(KPDBUtil::InsertOrReplaceList(
                  std::vector<ItemDataModel>{ItemDataModel(5, 1, 1), ItemDataModel(6, 1, 1)}, *db),
              2);
    EXPECT_EQ(TableMapping<ItemDataModel>::Where(*db, "\"itemid\" = ?", {std::int64_t{1}}).size(), 2u);
    // `a` still carries key 1, which is already in the table; the insert succeeds because it does
    // not use that key.
    EXPECT_EQ(KPDBUtil::Insert(a, *db), 1) << "a plain insert always gets a new key";
    EXPECT_EQ(KPDBUtil::InsertOrReplace(UnlockModel(1, 0, 1), *db), -1)
        << "no such table: logged, neutral result";
    EXPECT_EQ(log_->CountFatal("13 InsertOrReplace err : "), 1);

    // 3725 seconds print as 1 : 2 : 5, since 3600 + 2 * 60 + 5 = 3725. The ID is 0 because the row
    // has not been inserted yet.
    UserDataModel round(HandRecordRef{4, 77}, 1, 1, 500, 3725, 90, "2026-01-01", 0);
    EXPECT_EQ(round.ToString(),
              "ID: 0, Play Mode: 1, Hand ID: 77, difficult: 4, result: 1, score: 500, Time: 1 : 2 : 5, "
              "moves: 90, endTime: 2026-01-01");
    TableMapping<UserDataModel>::CreateTable(*db);
    EXPECT_EQ(KPDBUtil::Insert(round, *db), 1);
    EXPECT_EQ(TableMapping<UserDataModel>::List(*db).front().endTime, "2026-01-01");
}

}  // namespace
}  // namespace sol::testing

namespace sol::testing {
namespace {

TEST_F(ConfigTest, AThrowingDataUpdateCallbackDoesNotStopTheOthers) {
    auto remote = std::make_shared<FakeRemote>();
    auto ab = std::make_shared<FakeAbTest>();
    // Both fakes now stay silent during Init, so the start can finish only by its time-out.
    ab->reportAtOnce = -2;
    KPQuillon::SetRemoteConfigSubmodule(remote);
    KPQuillon::SetAbTestSubmodule(ab);
    Start();
    delays_->Advance(8000);
    // An assertion that stops the test, as the late reports below mean something else unless the
    // start has timed out.
    ASSERT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::FinishWithTimeout);
    std::vector<std::string> ran;
    KPQuillon::AddDataUpdateCallBack([&] {
        ran.push_back("first");
        throw std::runtime_error("reader broke");
    });
    KPQuillon::AddDataUpdateCallBack([&] { ran.push_back("second"); });
    // Set before the report, so the service finds the matching stored code if it asks during the
    // callback.
    remote->storedStatus = 2;
    remote->report(2);
    ab->report(1);
    EXPECT_EQ(KPQuillon::GetInitializeStatus(), QuillonInitializeStatus::DataUpdated);
    // Callbacks run in the order they were added, and the second runs although the first has
    // thrown.
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(log_->CountFatal("data update callback : reader broke"), 1);
}

}  // namespace
}  // namespace sol::testing
