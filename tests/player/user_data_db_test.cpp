/*
 * Checks the player's SQLite database from creation and version upgrade to ordinary reads and
 * writes, and its behaviour when the file is damaged or locked. The tests imitate a new process by
 * dropping the database instance and the cached connections, then initialising again on the same
 * temporary folder. The version that was last set up is kept in the settings, outside the
 * database, so a start has to consult both. Operations called before Init give neutral results
 * instead of failing.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "config/db/table_mapping.h"
#include "core/player/sqlite_connection_cache.h"
#include "core/player/user_data_db.h"
#include "player_fixture.h"

namespace sol {
namespace {

using testing::CaptureLog;

class UserDataDBTest : public testing::PlayerDataTest {
protected:
    void SetUp() override {
        PlayerDataTest::SetUp();
        log = CaptureLog::Install();
        // Starts without an instance or connection left over from an earlier test, so that the
        // next one opens the file in this test's folder.
        Fresh();
    }
    void TearDown() override {
        Fresh();
        UserDataDB::SetImageTypeSource(nullptr);
        UserDataDB::SetFirstLoginTimeSource(nullptr);
        KPLog::ResetForTests();
        PlayerDataTest::TearDown();
    }
    // A new process: no open connection, no instance.
    void Fresh() {
        UserDataDB::ResetForTests();
        SqliteConnectionCache::ResetForTests();
    }
    // Imitates a launch of the given version. References obtained from an earlier call must not be
    // used after the next one, since it drops the instance.
    UserDataDB& Start(const std::string& version = "1.0.0") {
        Fresh();
        UserDataDB& db = UserDataDB::Instance();
        EXPECT_TRUE(db.Init(version));
        return db;
    }
    int64_t SchemaVersion(UserDataDB& db) {
        // SQLite raises this number on a schema change, so an equal value before and after a start
        // shows that no table was created or altered.
        return db.Connection()->Db().execAndGet("PRAGMA schema_version").getInt64();
    }
    std::shared_ptr<CaptureLog> log;
};

TEST_F(UserDataDBTest, StartsCreateTablesOnlyWhenNeeded) {
    UserDataDB& first = Start("1.0.0");
    for (const auto& name : UserDataDB::TableNames())
        EXPECT_TRUE(first.Connection()->TableExists(name)) << name;
    EXPECT_EQ(Settings().GetString(UserDataDB::VersionKey), "1.0.0");
    const int64_t schema = SchemaVersion(first);

    UserDataDB& same = Start("1.0.0");
    EXPECT_EQ(SchemaVersion(same), schema) << "a start of the same version ran DDL";

    // A set-up that failed after the version was stored left a table missing.
    same.Connection()->Execute("DROP TABLE \"CardTableModel\"");
    UserDataDB& repaired = Start("1.0.0");
    EXPECT_TRUE(repaired.Connection()->TableExists("CardTableModel"));

    UserDataDB& upgraded = Start("1.1.0");
    EXPECT_EQ(Settings().GetString(UserDataDB::VersionKey), "1.1.0");
    EXPECT_TRUE(upgraded.IsInitialised());
}

TEST_F(UserDataDBTest, UpgradeMovesLegacyResourceRowsIntoUnlocks) {
    {
        auto c = SqliteConnectionCache::GetConnection(SqliteConnectionCache::UserDatabaseName);
        // Builds the old layout by hand, because this table is one the upgrade removes.
        TableMapping<LocalResourceModel>::CreateTable(*c);
        const LocalResourceModel rows[] = {
            {0, "zero", 1, 1, 1, 0, 0, "", 0, 0},  {5, "five", 1, 3, 1, 2, 0, "", 0, 0},
            {6, "six", 1, -1, 1, 1, 0, "", 0, 0},  {7, "seven", 0, 1, 1, 1, 0, "", 0, 0},
            {8, "eight", 1, 0, 1, 1, 0, "", 0, 0}, {9, "nine", 1, 7, 1, 0, 0, "", 0, 0},
        };
        for (auto r : rows) TableMapping<LocalResourceModel>::Insert(*c, r);
    }
    // An older stored version makes the following start an upgrade.
    Settings().SetString(UserDataDB::VersionKey, "0.9.0");
    UserDataDB& db = Start("1.0.0");
    EXPECT_FALSE(db.Connection()->TableExists("LocalResourceModel"));
    const auto all = TableMapping<UnlockModel>::List(*db.Connection());
    // Of the six rows, 5, 8 and 9 are carried over and 0, 6 and 7 are left out.
    ASSERT_EQ(all.size(), 3u);
    struct Want {
        int id, type, status;
    } want[] = {{5, 2, 2}, {8, 1, 1}, {9, 0, 7}};
    // The sixth value of an old row becomes the type. The fourth becomes the status: 3 turns into
    // 2, 0 turns into 1, and 7 stays 7.
    for (const Want& w : want) {
        auto row = db.GetUnlock(w.id);
        ASSERT_TRUE(row) << w.id;
        EXPECT_EQ(row->Type, w.type);
        EXPECT_EQ(row->Status, w.status);
    }
    // Status 1 counts as unlocked, while status 2 on row 5 does not.
    EXPECT_TRUE(db.IsResourceUnlocked(8));
    EXPECT_FALSE(db.IsResourceUnlocked(5));
    EXPECT_EQ(db.GetNotShownUnlocks().size(), 1u);
}

TEST_F(UserDataDBTest, CardTableUpsertKeepsOneRowPerPosition) {
    UserDataDB& db = Start();
    auto a = db.UpdateCardTableInfo(999999, 999999, 999999, "{\"a\":1}", "{}", "3", "17", 0);
    auto b = db.UpdateCardTableInfo(999999, 999999, 999999, "{\"a\":2}", "{\"x\":1}", "4", "18", 2);
    auto other = db.UpdateCardTableInfo(1, 2, 3, "{}", "{}", "1", "1", 0);
    ASSERT_TRUE(a && b && other);
    // The same position keeps its row index and has its content replaced; a different position
    // adds a second row.
    EXPECT_EQ(a->Index, b->Index);
    EXPECT_EQ(TableMapping<CardTableModel>::List(*db.Connection()).size(), 2u);
    auto row = db.GetCardTable(999999, 999999, 999999);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->TableInfo, "{\"a\":2}");
    EXPECT_EQ(row->AdditionalInfo, "{\"x\":1}");
    // Difficulty and hand id are passed as text and stored as numbers.
    EXPECT_EQ(row->Difficulty, 4);
    EXPECT_EQ(row->HandId, 18);
    EXPECT_EQ(row->ReplayCount, 2);
    // A hand id that is not a number writes nothing.
    EXPECT_FALSE(db.UpdateCardTableInfo(999999, 999999, 999999, "{}", "{}", "4", "x1", 0));
    // The rejected call leaves the earlier text in place, so a bad hand id does not cause a
    // partial write.
    EXPECT_EQ(db.GetCardTable(999999, 999999, 999999)->TableInfo, "{\"a\":2}");
}

TEST_F(UserDataDBTest, RoundsItemsAndWinAnimations) {
    UserDataDB& db = Start();
    EXPECT_FALSE(db.GetLastRound());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.AddRound({i, 100 + i}, 1, i == 1 ? 1 : 0, 10 * i, 60, 90, "2026-12-24", 0), 1);
    auto last5 = db.GetLast5Round();
    ASSERT_TRUE(last5);
    ASSERT_EQ(last5->size(), 3u);
    // Newest first: the round added last, with hand 102, leads the list.
    EXPECT_EQ((*last5)[0].handId, 102);
    EXPECT_EQ((*last5)[2].handId, 100);
    EXPECT_EQ(db.GetLastRound()->handId, 102);
    // One of the three rounds was added with result 1, so two count as failed.
    EXPECT_EQ(db.GetTotalFailedRound(), 2);

    UserDataDB::SetFirstLoginTimeSource([] { return std::string("2026-12-24T03:04:05Z"); });
    // The rounds carry the same date as the first login. A login time that cannot be read gives 0
    // in the next check.
    EXPECT_EQ(db.GetFirstDayDraws(), 3);
    UserDataDB::SetFirstLoginTimeSource([] { return std::string("garbage"); });
    EXPECT_EQ(db.GetFirstDayDraws(), 0);

    auto item = db.AddItem(301, 2);
    ASSERT_TRUE(item);
    EXPECT_GT(item->guid, 0);
    item->count = 5;
    EXPECT_EQ(db.UpdateItem(*item), 1);
    EXPECT_EQ(db.GetItems()->front().count, 5);
    EXPECT_EQ(db.RemoveItem(*item), 1);
    // Removing an item that is already gone affects no row and is logged as an error.
    EXPECT_EQ(db.RemoveItem(*item), 0);
    EXPECT_TRUE(log->Contains("UserDataDB::RemoveItem(), Remove ItemDataModel Error."));

    EXPECT_TRUE(db.AddWinAnim(4, 1, 0, 1, 3));
    // Adding an id that exists returns false, yet it still updates the row: the order becomes 9999
    // and the access way 2.
    EXPECT_FALSE(db.AddWinAnim(4, 2, 1, 0, 9999));
    auto anims = db.GetAllWinAnims();
    ASSERT_EQ(anims->size(), 1u);
    EXPECT_EQ((*anims)[0].order, 9999);
    EXPECT_EQ((*anims)[0].accessWay, 2);
}

TEST_F(UserDataDBTest, PlayerRowAndUnlockStatus) {
    UserDataDB& db = Start();
    // Defaults for a player who has not been saved.
    EXPECT_EQ(db.GetPlayerLevel(), 1);
    EXPECT_EQ(db.GetPlayerExp(), 0);
    PlayerModel p = db.GetPlayer();
    p.level = 4;
    p.exp = 30;
    db.SavePlayer(p);
    // Saving an empty optional changes nothing, as the level read back below shows.
    db.SavePlayer(std::nullopt);
    // Read back before the second save so that the stored row is updated; the count at the end
    // must be one row.
    PlayerModel stored = db.GetPlayer();
    EXPECT_EQ(stored.level, 4);
    stored.exp = 31;
    db.SavePlayer(stored);
    EXPECT_EQ(db.GetPlayerExp(), 31);
    EXPECT_EQ(TableMapping<PlayerModel>::List(*db.Connection()).size(), 1u);

    // Supplies the type for a resource id. An id it does not know, here 99, is refused and logged,
    // and no unlock row is created.
    UserDataDB::SetImageTypeSource([](int id) -> std::optional<int> {
        if (id == 12005) return 1;
        return std::nullopt;
    });
    EXPECT_FALSE(db.SetResourceUnlockStatus(99, 1));
    EXPECT_TRUE(log->Contains("resId错误,99没有对应config_image表数据！"));
    EXPECT_FALSE(db.GetUnlock(99));
    EXPECT_TRUE(db.SetResourceUnlockStatus(12005, 1));
    EXPECT_EQ(db.GetUnlocksByType(1).size(), 1u);
}

TEST_F(UserDataDBTest, GuardedOperationsBeforeInitGiveNeutralResults) {
    UserDataDB& db = UserDataDB::Instance();
    // -1 tells "not ready" apart from 0, which would mean no failed rounds.
    EXPECT_EQ(db.GetTotalFailedRound(), -1);
    EXPECT_EQ(db.GetFirstDayDraws(), 0);
    EXPECT_FALSE(db.GetItems());
    EXPECT_FALSE(db.UpdateCardTableInfo(1, 1, 1, "{}", "{}", "1", "1", 0));
    EXPECT_TRUE(log->Contains("UserDataDB::UpdateCardTableInfo(), UserDB init didn't finish yet."));
    EXPECT_EQ(db.GetPlayerLevel(), 1);
}

TEST_F(UserDataDBTest, ConnectionCacheNamesAndPaths) {
    EXPECT_EQ(SqliteConnectionCache::GetDatabasePath("UserDatabase"),
              SqliteConnectionCache::GetDatabasePath("UserDatabase.db"));
    EXPECT_EQ(SqliteConnectionCache::GetDatabasePath("UserDatabase"),
              (dataDir / "Databases" / "UserDatabase.db").string());
    // Names that could lead out of the folder, empty names and names with a space give an empty
    // path. For such a name GetConnection throws instead.
    for (const char* bad : {"../x", "a/b", "", "..", "x y"})
        EXPECT_TRUE(SqliteConnectionCache::GetDatabasePath(bad).empty()) << bad;
    EXPECT_EQ(SqliteConnectionCache::GetConnection("UserDatabase"),
              SqliteConnectionCache::GetConnection("UserDatabase"));
    EXPECT_THROW(SqliteConnectionCache::GetConnection("../escape"), std::invalid_argument);
}

TEST_F(UserDataDBTest, DamagedDatabaseIsSetAsideAndOtherFilesStay) {
    UserDataDB& db = Start();
    db.AddRound({1, 1}, 1, 1, 1, 1, 1, "2026-12-24", 0);
    Settings().SetString("CardGameDatas", "keep me");
    Settings().Save();
    const std::string path = SqliteConnectionCache::GetDatabasePath("UserDatabase");
    // Closes the database before its file is overwritten from outside.
    Fresh();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // This text lacks the header SQLite expects at the start of a file, so opening it fails as
        // not being a database.
        out << "this is not a database, just words that filled the file after a bad write";
    }
    UserDataDB& again = UserDataDB::Instance();
    ASSERT_TRUE(again.Init("1.0.0"));
    EXPECT_TRUE(log->Contains("damaged database"));
    // The replacement starts empty, and the insert that follows shows it can be written.
    EXPECT_FALSE(again.GetLastRound());
    EXPECT_EQ(again.AddRound({2, 2}, 1, 1, 1, 1, 1, "2026-12-24", 0), 1);
    // Reads the settings from disk again, so the check does not rest on a value held in memory.
    Settings().Reload();
    EXPECT_EQ(Settings().GetString("CardGameDatas"), "keep me");
    bool asideKept = false;
    for (auto& e : std::filesystem::directory_iterator(dataDir / "Databases"))
        asideKept |= e.path().filename().string().starts_with("UserDatabase.db.damaged-");
    EXPECT_TRUE(asideKept);
}

TEST_F(UserDataDBTest, LockedDatabaseIsNeverSetAside) {
    UserDataDB& db = Start();
    db.AddRound({1, 1}, 1, 1, 1, 1, 1, "2026-12-24", 0);
    const std::string path = SqliteConnectionCache::GetDatabasePath("UserDatabase");
    Fresh();
    {
        SQLite::Database other(path, SQLite::OPEN_READWRITE);
        // The log lets readers past a plain exclusive transaction; this lock keeps them out too.
        other.exec("PRAGMA locking_mode=EXCLUSIVE");
        other.exec("BEGIN EXCLUSIVE");
        UserDataDB& blocked = UserDataDB::Instance();
        // A lock is temporary and says nothing about the content. Init reports failure but must
        // leave the file where it is, or the player's data would be lost.
        EXPECT_FALSE(blocked.Init("1.0.0"));
        EXPECT_FALSE(log->Contains("damaged database"));
        other.exec("ROLLBACK");
    }
    // In exclusive locking mode SQLite keeps the lock after the rollback until the connection
    // closes, so this start has to come after the scope ends. The earlier round must still be
    // there.
    UserDataDB& again = Start();
    EXPECT_TRUE(again.GetLastRound());
}

}  // namespace
}  // namespace sol
