/*
 * Opens the player's database, brings its tables into shape and serves reads and writes of rounds,
 * player, items, win animations, unlocks and saved tables. Init has to succeed first: it checks
 * the file, replaces a damaged one, creates missing tables, carries over old unlock rows and adds
 * missing columns, and only then stores the app version. The later calls share that one
 * connection. They turn database exceptions into a log entry and a fallback value, so a caller
 * learns of a failure from the result and not from a throw.
 */
#include "core/player/user_data_db.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <functional>

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include "config/db/table_mapping.h"
#include "config/quillon/kp_quillon.h"
#include "config/rows/config_rows.h"
#include "core/deal/hand_record.h"
#include "core/player/sqlite_connection_cache.h"
#include "engine/core/process_state.h"
#include "engine/platform/settings.h"
#include "foundation/app_info/kpf_app_info.h"
#include "foundation/log/kp_log.h"

namespace sol {

namespace {

constexpr int kDomain = KPErrorDomain::HandledExeption;

// Optional replacements for two lookups. An empty function means the app info answers for the
// login time and the configuration database for the image type.
struct Sources {
    std::function<std::string()> firstLoginTime;
    std::function<std::optional<int>(int)> imageType;
};

Sources& Src() { return engine::ProcessState::Get<Sources>(); }

// The theme kind of a resource id from the configuration's image table.
std::optional<int> ImageTypeFromConfig(int resId) {
    const auto& schema = BackgroundConfigModel::Schema();
    const auto* id = schema.FindByName("id");
    const auto* type = schema.FindByName("type");
    // Without both columns in the schema no query can be built, so the type counts as unknown.
    if (id == nullptr || type == nullptr) return std::nullopt;
    try {
        auto rows = KPQuillon::CustomExecuteDeferredQuery("SELECT " + QuoteIdent(type->column) + " FROM " +
                                                              QuoteIdent(schema.tableName) + " WHERE " +
                                                              QuoteIdent(id->column) + " = ?",
                                                          {int64_t{resId}});
        for (const SqlRow& row : rows) {
            // A value not stored as an integer, such as NULL, is passed over; the first integer
            // found is the answer.
            if (!row.empty())
                if (const auto* v = std::get_if<int64_t>(&row[0])) return static_cast<int>(*v);
        }
    } catch (const std::exception& e) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, std::string("config image read failed: ") + e.what());
    }
    return std::nullopt;
}

// Runs one piece of database work and returns its result, or logs the exception and returns the
// fallback. R is deduced from the fallback alone, so callers pass a typed empty value such as
// std::optional<UnlockModel>{}; a bare std::nullopt would give the wrong return type.
template <class R, class F>
R Guard(R fallback, F&& work) {
    try {
        return work();
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, e.what());
    } catch (...) {
        KPLog::LogFatal(kDomain, "unknown database error");
    }
    return fallback;
}

}  // namespace

void UserDataDB::SetFirstLoginTimeSource(std::function<std::string()> source) {
    Src().firstLoginTime = std::move(source);
}

void UserDataDB::SetImageTypeSource(std::function<std::optional<int>(int)> source) {
    Src().imageType = std::move(source);
}

// The build supplies the version through a macro; without it "0" is used. Init only compares the
// text with the stored one, so "0" works like any other version.
std::string UserDataDB::CurrentAppVersion() {
#ifdef SOL_VERSION_NAME
    return SOL_VERSION_NAME;
#else
    return "0";
#endif
}

const std::vector<std::string>& UserDataDB::TableNames() {
    // A new table type belongs here, in CreateTables and in RepairColumns. If it is left out here,
    // Init does not notice that its table is missing. LocalResourceModel is absent because
    // updateOldData empties it into UnlockModel and drops it.
    static const std::vector<std::string> names = {
        TableMapping<UserDataModel>::TableName(),    TableMapping<ItemDataModel>::TableName(),
        TableMapping<PlayerModel>::TableName(),      TableMapping<RemoteResModel>::TableName(),
        TableMapping<WinAnimDataModel>::TableName(), TableMapping<UnlockModel>::TableName(),
        TableMapping<CardTableModel>::TableName(),
    };
    return names;
}

bool UserDataDB::Init() { return Init(CurrentAppVersion()); }

// True leaves an open connection in place, false leaves none. A sound file is used as it is, one
// that is not a database or is corrupt gets replaced, and any other failure, such as a locked
// file, gives false with the file untouched.
bool UserDataDB::OpenChecked() {
    const std::string path = SqliteConnectionCache::GetDatabasePath(SqliteConnectionCache::UserDatabaseName);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::directory) {
        // Nothing of ours can be in a folder of that name: it moves aside for a new database.
        return Replace("UserDatabase is a folder");
    }
    // SQLite accepts a file of zero bytes as a new database, so this only leaves a trace in the
    // log. The check below passes and Init finds the tables missing.
    if (status.type() == std::filesystem::file_type::regular && std::filesystem::file_size(path, ec) == 0 &&
        !ec) {
        KPLog::LogWarning("UserDatabase " + path + " is empty; its tables are created anew");
    }
    bool damaged = false;
    try {
        connection = SqliteConnectionCache::GetConnection(SqliteConnectionCache::UserDatabaseName);
        bool sound = false;
        {
            // The inner block finishes this statement before the connection is switched to
            // write-ahead logging or let go.
            SQLite::Statement check(connection->Db(), "PRAGMA quick_check");
            // A sound database answers with the single row "ok"; otherwise the rows describe
            // problems, so the first row is enough to decide.
            sound = check.executeStep() && check.getColumn(0).getString() == "ok";
        }
        if (sound) {
            // 1 means that the file was opened read-only; 0 means writable.
            if (sqlite3_db_readonly(connection->Db().getHandle(), "main") == 1) return MakeWritable(path);
            UseWriteAheadLog();
            return true;
        }
        KPLog::LogFatal(kDomain, "UserDatabase failed its integrity check");
        damaged = true;
    } catch (const SQLite::Exception& e) {
        // Extended SQLite codes carry the primary code in their low eight bits: 267 & 0xff is 11,
        // SQLITE_CORRUPT, so such a code also counts as damage.
        const int primary = e.getErrorCode() & 0xff;
        damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
        KPLog::LogFatal(kDomain, std::string("UserDatabase cannot be read: ") + e.what());
    } catch (const std::exception& e) {
        // An error from outside SQLite says nothing about the file's content, so damaged stays
        // false and the file is kept.
        KPLog::LogFatal(kDomain, std::string("UserDatabase cannot be opened: ") + e.what());
    }
    // A busy or unreadable file is left alone: only a file that is not a sound database is set
    // aside for a new one.
    if (!damaged) {
        // The methods below test this pointer, so it must not keep a connection that failed the
        // opening.
        connection.reset();
        return false;
    }
    return Replace(nullptr);
}

// Starts over with an empty database. `why` is null when the caller has already logged the reason.
// The tables do not exist afterwards, so the caller has to create them before use.
bool UserDataDB::Replace(const char* why) {
    if (why) KPLog::LogFatal(kDomain, why);
    try {
        connection = SqliteConnectionCache::ReplaceDamaged(SqliteConnectionCache::UserDatabaseName);
        UseWriteAheadLog();
        return true;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("UserDatabase cannot be created: ") + e.what());
        connection.reset();
        return false;
    }
}

bool UserDataDB::MakeWritable(const std::string& path) {
    // A write-protected file opens read-only and every write of the run would fail.
    connection.reset();
    // The cache holds a reference of its own. Without this call GetConnection would hand back the
    // same read-only connection instead of opening the file again.
    SqliteConnectionCache::Forget(SqliteConnectionCache::UserDatabaseName);
    std::error_code ec;
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add, ec);
    KPLog::LogWarning("UserDatabase " + path + " was write-protected; " +
                      (ec ? "it stays read-only: " + ec.message() : std::string("made writable again")));
    try {
        connection = SqliteConnectionCache::GetConnection(SqliteConnectionCache::UserDatabaseName);
        // Switching the journal mode writes to the file, so it is skipped when the permission
        // change failed. The result is still true, because the data can at least be read.
        if (!ec) UseWriteAheadLog();
        return true;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("UserDatabase cannot be opened: ") + e.what());
        connection.reset();
        return false;
    }
}

void UserDataDB::UseWriteAheadLog() {
    // A commit appends to the log without waiting for the disk, and the log survives a kill of the
    // process; the disk catches up at checkpoints (Checkpoint at quit, and SQLite's own).
    std::lock_guard lock(connection->Mutex());
    // The journal mode is recorded in the database file, but the synchronous setting lasts only as
    // long as the connection, so it has to be set again after a reopen.
    connection->Db().exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
}

void UserDataDB::Checkpoint() {
    if (!connection) return;
    try {
        std::lock_guard lock(connection->Mutex());
        // TRUNCATE copies the log into the database file and then cuts the log to zero bytes. A
        // failure is only a warning, since the commits are still in the log.
        connection->Db().exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const std::exception& e) {
        KPLog::LogWarning(std::string("UserDatabase checkpoint failed: ") + e.what());
    }
}

bool UserDataDB::AllTablesExist() {
    for (const auto& name : TableNames()) {
        if (!connection->TableExists(name)) return false;
    }
    return true;
}

// Not the opposite of AllTablesExist: with three of the seven tables present both give false. Init
// uses this one to tell a lost database from a half-finished set-up.
bool UserDataDB::NoTableExists() {
    for (const auto& name : TableNames()) {
        if (connection->TableExists(name)) return false;
    }
    return true;
}

// Init also calls this when some or all tables are there, after an upgrade for instance, so
// creating a table has to leave an existing one alone. One transaction covers them all.
void UserDataDB::CreateTables() {
    connection->RunInTransaction([&] {
        TableMapping<UserDataModel>::CreateTable(*connection);
        TableMapping<ItemDataModel>::CreateTable(*connection);
        TableMapping<PlayerModel>::CreateTable(*connection);
        TableMapping<RemoteResModel>::CreateTable(*connection);
        TableMapping<WinAnimDataModel>::CreateTable(*connection);
        TableMapping<UnlockModel>::CreateTable(*connection);
        TableMapping<CardTableModel>::CreateTable(*connection);
    });
}

bool UserDataDB::RepairColumns() {
    std::vector<std::string> added;
    // The chain stops at the first table that cannot be repaired, and the tables after it are not
    // looked at. Columns added up to that point are still listed in the log.
    const bool ok = TableMapping<UserDataModel>::AddMissingColumns(*connection, &added) &&
                    TableMapping<ItemDataModel>::AddMissingColumns(*connection, &added) &&
                    TableMapping<PlayerModel>::AddMissingColumns(*connection, &added) &&
                    TableMapping<RemoteResModel>::AddMissingColumns(*connection, &added) &&
                    TableMapping<WinAnimDataModel>::AddMissingColumns(*connection, &added) &&
                    TableMapping<UnlockModel>::AddMissingColumns(*connection, &added) &&
                    TableMapping<CardTableModel>::AddMissingColumns(*connection, &added);
    if (!added.empty()) {
        std::string names;
        for (const auto& n : added) names += (names.empty() ? "" : ", ") + n;
        KPLog::LogWarning("UserDatabase lacked columns the game writes; added: " + names);
    }
    return ok;
}

// The stored version selects the path: none means a first run, a different one an upgrade, and the
// same one a normal start that only checks tables and columns. Versions are compared for equality,
// so going back to an older build counts as an upgrade too.
bool UserDataDB::Init(const std::string& appVersion) {
    engine::Settings& prefs = engine::Settings::Instance();
    const std::string stored = prefs.GetString(VersionKey, "");
    const bool firstRun = stored.empty();
    const bool upgrade = !firstRun && stored != appVersion;
    try {
        if (!OpenChecked()) {
            isInitialised = false;
            return false;
        }
        // A set-up that failed half-way, or a damaged file replaced above, leaves tables missing
        // although the version is stored: look before trusting it.
        const bool missing = !AllTablesExist();
        // Has to be read before CreateTables, after which tables exist in any case. On a first run
        // an empty database is expected and does not count as recreated.
        wasRecreated = !firstRun && NoTableExists();
        if (firstRun || upgrade || missing) {
            CreateTables();
            // Runs after CreateTables because it writes into the UnlockModel table.
            updateOldData();
        }
        // Tables of another shape (an older build, a damaged file) would fail every write.
        if (!RepairColumns()) {
            if (!Replace("UserDatabase tables lack their key columns; the file is set aside for a new one")) {
                isInitialised = false;
                return false;
            }
            // The replacement file is empty, so it needs the tables again but has no old rows to
            // carry over.
            CreateTables();
            wasRecreated = !firstRun;
        }
        // Stored last: if an earlier step throws, the old value remains and the next start runs
        // the same set-up again.
        if (stored != appVersion) prefs.SetString(VersionKey, appVersion);
        isInitialised = true;
        return true;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, e.what());
        isInitialised = false;
        return false;
    }
}

// Moves unlock rows from the old LocalResourceModel table to UnlockModel. Once the old table is
// dropped the first test ends the call, so later upgrades do not repeat the move.
void UserDataDB::updateOldData() {
    if (!connection->TableExists("LocalResourceModel")) return;
    try {
        auto rows = TableMapping<LocalResourceModel>::List(*connection);
        if (rows.empty()) return;
        connection->RunInTransaction([&] {
            for (const auto& row : rows) {
                // Rows skipped here are not carried over, and they go when the old table is
                // dropped below.
                if (row.IsValid != 1 || row.ResourceId == 0) continue;
                int status = row.ResStatus;
                if (status == -1) continue;
                // The four old values fold into two: 0 and 1 become 1, which GetShownUnlock looks
                // for, while 2 and 3 become 2, which GetNotShownUnlocks looks for. Other values
                // pass unchanged, so 4 stays 4.
                if (status == 0 || status == 1) status = 1;
                else if (status == 2 || status == 3) status = 2;
                TableMapping<UnlockModel>::InsertOrReplace(*connection,
                                                           UnlockModel(row.ResourceId, row.Type, status));
            }
            // Dropped in the same transaction that copies the rows, so the table does not go
            // before its content has been written.
            connection->Execute("DROP TABLE IF EXISTS \"LocalResourceModel\"");
        });
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain, std::string("UserDB updateOldData() error, e: ") + e.what());
    }
}

// Tests both, because an Init that fails after opening leaves the connection set but isInitialised
// false.
bool UserDataDB::Ready(const char* notReadyMessage) {
    if (isInitialised && connection) return true;
    KPLog::LogFatal(kDomain, notReadyMessage);
    return false;
}

// Returns 1 for a written round. 0 covers a missing connection, a database error and an insert
// that wrote nothing.
int UserDataDB::AddRound(const HandRecordRef& hand, int drawCount, int result, int score, int time, int moves,
                         const std::string& endDate, int scoring) {
    if (!connection) {
        KPLog::LogFatal(kDomain, "UserDataDB::AddRound(), UserDB init didn't finish yet.");
        return 0;
    }
    return Guard(0, [&] {
        UserDataModel row(hand, drawCount, result, score, time, moves, endDate, scoring);
        int written = 0;
        connection->RunInTransaction(
            [&] { written = TableMapping<UserDataModel>::Insert(*connection, row); });
        return written == 1 ? 1 : 0;
    });
}

std::optional<UserDataModel> UserDataDB::GetLastRound() {
    if (!connection) return std::nullopt;
    return Guard(std::optional<UserDataModel>{}, [&]() -> std::optional<UserDataModel> {
        // The text follows WHERE, so it needs a condition before ORDER BY; the leading 1 is true
        // for each row. The highest ID is taken as the latest round.
        auto rows = TableMapping<UserDataModel>::Where(*connection, "1 ORDER BY \"ID\" DESC LIMIT 1", {});
        if (rows.empty()) return std::nullopt;
        return rows.front();
    });
}

// No value means that the database was not ready or the read failed; an empty list means no rounds
// yet. The latest round comes first, and there may be fewer than five.
std::optional<std::vector<UserDataModel>> UserDataDB::GetLast5Round() {
    if (!Ready("UserDataDB::GetLast5Round(), UserDB init didn't finish yet.")) return std::nullopt;
    return Guard(std::optional<std::vector<UserDataModel>>{}, [&] {
        return std::optional(
            TableMapping<UserDataModel>::Where(*connection, "1 ORDER BY \"ID\" DESC LIMIT 5", {}));
    });
}

// -1 marks a failure, so that it cannot be mistaken for a player without failed rounds.
int UserDataDB::GetTotalFailedRound() {
    if (!Ready("UserDataDB::GetTotalFailedRound(), UserDB init didn't finish yet.")) return -1;
    return Guard(-1, [&] {
        SQLite::Statement st(connection->Db(), "SELECT COUNT(*) FROM \"UserDataModel\" WHERE \"Result\" = ?");
        // Parameters count from 1 while result columns count from 0. A round is failed when its
        // Result is 0.
        st.bind(1, 0);
        // COUNT(*) yields one row even for an empty table, so the return value needs no test.
        st.executeStep();
        return st.getColumn(0).getInt();
    });
}

int UserDataDB::GetFirstDayDraws() {
    if (!Ready("GetFirstDayDraws(), UserDB init didn't finish yet")) return 0;
    // An installed source takes precedence over the app info.
    const std::string first = Src().firstLoginTime ? Src().firstLoginTime() : KPFAppInfo::GetFirstLoginTime();
    // "yyyy-MM-ddTHH:mm:ssZ": the UTC day is its first ten characters.
    const bool wellFormed = first.size() >= 10 && first[4] == '-' && first[7] == '-' &&
                            std::all_of(first.begin(), first.begin() + 4, ::isdigit) &&
                            std::isdigit(static_cast<unsigned char>(first[5])) &&
                            std::isdigit(static_cast<unsigned char>(first[6])) &&
                            std::isdigit(static_cast<unsigned char>(first[8])) &&
                            std::isdigit(static_cast<unsigned char>(first[9]));
    // The test covers the shape only, not whether month and day exist. Its length check comes
    // first, so the character positions it reads are within the text.
    if (!wellFormed) {
        KPLog::LogFatal(kDomain, "GetFirstDayDraws(), first login time is not a date: {0}", first);
        return 0;
    }
    const std::string day = first.substr(0, 10);
    return Guard(0, [&] {
        SQLite::Statement st(connection->Db(),
                             "SELECT COUNT(*) FROM \"UserDataModel\" WHERE \"EndTime\" = ?");
        // Compared as whole text: a round counts only if its EndTime is exactly these ten
        // characters, with no time of day behind them.
        st.bind(1, day);
        st.executeStep();
        return st.getColumn(0).getInt();
    });
}

// The row with the lowest ID is the player. A default model is returned for an empty table, a
// missing connection and a failed read alike.
PlayerModel UserDataDB::GetPlayer() {
    if (!connection) return PlayerModel{};
    return Guard(PlayerModel{}, [&] {
        auto rows = TableMapping<PlayerModel>::Where(*connection, "1 ORDER BY \"ID\" LIMIT 1", {});
        return rows.empty() ? PlayerModel{} : rows.front();
    });
}

void UserDataDB::SavePlayer(const std::optional<PlayerModel>& player) {
    if (!player || !connection) return;
    Guard(0, [&] {
        // The caller's object is const and is not given the new key. One with id 0 has to be read
        // back through GetPlayer before it is saved again, or the second save inserts another row.
        PlayerModel row = *player;
        if (row.id == 0) {
            // A new player row: let the database assign its key.
            connection->RunInTransaction([&] { TableMapping<PlayerModel>::Insert(*connection, row); });
        } else {
            connection->RunInTransaction(
                [&] { TableMapping<PlayerModel>::InsertOrReplace(*connection, row); });
        }
        return 0;
    });
}

// Level and experience are read from the database on each call, not from a kept copy.
int UserDataDB::GetPlayerLevel() { return GetPlayer().level; }
int UserDataDB::GetPlayerExp() { return GetPlayer().exp; }

std::optional<std::vector<ItemDataModel>> UserDataDB::GetItems() {
    if (!Ready("UserDataDB::GetItems(), UserDB init didn't finish yet.")) return std::nullopt;
    return Guard(std::optional<std::vector<ItemDataModel>>{},
                 [&] { return std::optional(TableMapping<ItemDataModel>::List(*connection)); });
}

// Does not look for an existing row with the same itemId, so two calls add two rows. UpdateItem is
// the way to change a count.
std::optional<ItemDataModel> UserDataDB::AddItem(int itemId, int count) {
    if (!Ready("UserDataDB::AddItem(), UserDB init didn't finish yet.")) return std::nullopt;
    return Guard(std::optional<ItemDataModel>{}, [&]() -> std::optional<ItemDataModel> {
        ItemDataModel row(-1, itemId, count);
        int written = 0;
        connection->RunInTransaction(
            [&] { written = TableMapping<ItemDataModel>::Insert(*connection, row); });
        if (written != 1) {
            KPLog::LogFatal(kDomain, "UserDataDB::AddItem(), Insert ItemDataModel Error.");
            return std::nullopt;
        }
        return row;
    });
}

int UserDataDB::UpdateItem(const ItemDataModel& row) {
    if (!Ready("UserDataDB::UpdateItem(), UserDB init didn't finish yet.")) return 0;
    return Guard(0, [&] {
        const int changed = connection->Execute(
            "UPDATE \"ItemDataModel\" SET \"itemid\" = ?, \"count\" = ? WHERE \"guid\" = ?",
            {int64_t{row.itemid}, int64_t{row.count}, int64_t{row.guid}});
        // SQLite counts a matched row as changed even if its values stay the same, so saving equal
        // values still succeeds; no match for the guid gives 0.
        if (changed != 1) {
            KPLog::LogFatal(kDomain, "UserDataDB::UpdateItem(), UpdateItem ItemDataModel Error.");
            return 0;
        }
        return 1;
    });
}

int UserDataDB::RemoveItem(const ItemDataModel& row) {
    if (!Ready("UserDataDB::RemoveItem(), UserDB init didn't finish yet.")) return 0;
    return Guard(0, [&] {
        // Only the guid decides which row goes; the item id and count passed in are not compared.
        const int changed = TableMapping<ItemDataModel>::Delete(*connection, int64_t{row.guid});
        if (changed != 1) {
            KPLog::LogFatal(kDomain, "UserDataDB::RemoveItem(), Remove ItemDataModel Error.");
            return 0;
        }
        return 1;
    });
}

// Gives the row back only when the animation is new. An existing one is overwritten and the result
// is empty, so an empty result does not by itself mean failure.
std::optional<WinAnimDataModel> UserDataDB::AddWinAnim(int animId, int accessWay, int isPreGet, int isGet,
                                                       int order) {
    if (!Ready("UserDataDB::AddWinAnim(), UserDB init didn't finish yet.")) return std::nullopt;
    return Guard(std::optional<WinAnimDataModel>{}, [&]() -> std::optional<WinAnimDataModel> {
        WinAnimDataModel row(animId, accessWay, isPreGet, isGet, order);
        if (TableMapping<WinAnimDataModel>::Find(*connection, int64_t{animId})) {
            connection->RunInTransaction(
                [&] { TableMapping<WinAnimDataModel>::InsertOrReplace(*connection, row); });
            return std::nullopt;
        }
        int written = 0;
        connection->RunInTransaction(
            [&] { written = TableMapping<WinAnimDataModel>::Insert(*connection, row); });
        if (written != 1) {
            KPLog::LogFatal(kDomain, "UserDataDB::AddWinAnim(), Insert WinAnimDataModel Error.");
            return std::nullopt;
        }
        return row;
    });
}

std::optional<std::vector<WinAnimDataModel>> UserDataDB::GetAllWinAnims() {
    if (!Ready("UserDataDB::GetAllWinAnims(), UserDB init didn't finish yet.")) return std::nullopt;
    return Guard(std::optional<std::vector<WinAnimDataModel>>{},
                 [&] { return std::optional(TableMapping<WinAnimDataModel>::List(*connection)); });
}

std::optional<UnlockModel> UserDataDB::GetUnlock(int resId) {
    if (!connection) return std::nullopt;
    return Guard(std::optional<UnlockModel>{},
                 [&] { return TableMapping<UnlockModel>::Find(*connection, int64_t{resId}); });
}

std::optional<UnlockModel> UserDataDB::GetShownUnlock(int resId) {
    auto row = GetUnlock(resId);
    // A row alone is not enough: one with status 2 is in the table, yet IsResourceUnlocked answers
    // false for it.
    if (row && row->Status == static_cast<int>(1)) return row;
    return std::nullopt;
}

bool UserDataDB::IsResourceUnlocked(int resId) { return GetShownUnlock(resId).has_value(); }

std::vector<UnlockModel> UserDataDB::GetNotShownUnlocks() {
    if (!connection) return {};
    return Guard(std::vector<UnlockModel>{}, [&] {
        return TableMapping<UnlockModel>::Where(*connection, "\"Status\" = ?", {int64_t{2}});
    });
}

std::vector<UnlockModel> UserDataDB::GetUnlocksByType(int themeKind) {
    if (!connection) return {};
    return Guard(std::vector<UnlockModel>{}, [&] {
        return TableMapping<UnlockModel>::Where(*connection, "\"Type\" = ?", {int64_t{themeKind}});
    });
}

// The type is looked up before anything is written, since the row stores it and GetUnlocksByType
// selects by it. An id without a type is refused.
bool UserDataDB::SetResourceUnlockStatus(int resId, int status) {
    const std::optional<int> type = Src().imageType ? Src().imageType(resId) : ImageTypeFromConfig(resId);
    if (!type) {
        // The log text says that the resource id is wrong because it has no matching data in the
        // config_image table.
        KPLog::LogFatal(kDomain, "resId错误,{0}没有对应config_image表数据！", resId);
        return false;
    }
    if (!connection) return false;
    try {
        connection->RunInTransaction([&] {
            TableMapping<UnlockModel>::InsertOrReplace(*connection, UnlockModel(resId, *type, status));
        });
        return true;
    } catch (const std::exception& e) {
        KPLog::LogFatal(kDomain,
                        std::string("UserDataDB UpdateLocalResourceInfo(model, resStatus) e: ") + e.what());
        return false;
    }
}

// Writes the row as given, without the type lookup of SetResourceUnlockStatus, so the caller must
// supply the right type.
bool UserDataDB::PutUnlock(const UnlockModel& row) {
    if (!connection) return false;
    return Guard(false, [&] {
        connection->RunInTransaction([&] { TableMapping<UnlockModel>::InsertOrReplace(*connection, row); });
        return true;
    });
}

std::optional<CardTableModel> UserDataDB::GetCardTable(int chapterId, int sectionId, int roundIndex) {
    if (!connection) return std::nullopt;
    return Guard(std::optional<CardTableModel>{}, [&]() -> std::optional<CardTableModel> {
        // If several rows share a position, the lowest Index wins. UpdateCardTableInfo uses the
        // same order, so what it saves is what is read here.
        auto rows = TableMapping<CardTableModel>::Where(
            *connection,
            "\"ChapterId\" = ? AND \"SectionId\" = ? AND \"RoundIndex\" = ? ORDER BY \"Index\" LIMIT 1",
            {int64_t{chapterId}, int64_t{sectionId}, int64_t{roundIndex}});
        if (rows.empty()) return std::nullopt;
        return rows.front();
    });
}

// Saves the table of one position, overwriting the earlier one. Free play uses 999999 for all
// three ids, so it keeps a single saved game. Returns the written row, or nothing on failure.
std::optional<CardTableModel> UserDataDB::UpdateCardTableInfo(int chapterId, int sectionId, int roundIndex,
                                                              const std::string& tableJson,
                                                              const std::string& additionalJson,
                                                              const std::string& difficultText,
                                                              const std::string& handIdText,
                                                              int replayCount) {
    if (!Ready("UserDataDB::UpdateCardTableInfo(), UserDB init didn't finish yet.")) return std::nullopt;
    const auto difficulty = ParseInt32(difficultText);
    const auto handId = ParseInt32(handIdText);
    // Both texts are parsed before the transaction starts. With difficulty "3" and hand id "x"
    // nothing is written and the saved game stays as it was.
    if (!difficulty || !handId) {
        KPLog::LogFatal(kDomain,
                        "UserDataDB::UpdateCardTableInfo(), not an integer: difficulty {0}, hand id {1}",
                        difficultText, handIdText);
        return std::nullopt;
    }
    return Guard(std::optional<CardTableModel>{}, [&]() -> std::optional<CardTableModel> {
        std::optional<CardTableModel> result;
        // Find and write in one transaction so a position never gains a second row.
        connection->RunInTransaction([&] {
            auto rows = TableMapping<CardTableModel>::Where(
                *connection,
                "\"ChapterId\" = ? AND \"SectionId\" = ? AND \"RoundIndex\" = ? ORDER BY \"Index\" LIMIT 1",
                {int64_t{chapterId}, int64_t{sectionId}, int64_t{roundIndex}});
            if (!rows.empty()) {
                // Starting from the stored row keeps its key, so InsertOrReplace overwrites that
                // row instead of adding one.
                CardTableModel row = rows.front();
                row.TableInfo = tableJson;
                row.AdditionalInfo = additionalJson;
                row.Difficulty = *difficulty;
                row.HandId = *handId;
                row.ReplayCount = replayCount;
                TableMapping<CardTableModel>::InsertOrReplace(*connection, row);
                result = row;
                // Leaves only the inner function; the transaction ends normally and the result is
                // returned below.
                return;
            }
            CardTableModel row(chapterId, sectionId, roundIndex, tableJson, additionalJson, *difficulty,
                               *handId, replayCount);
            if (TableMapping<CardTableModel>::Insert(*connection, row) == 1) {
                result = row;
            } else {
                KPLog::LogFatal(kDomain, "UserDataDB::UpdateCardTableInfo(), Insert CardTableModel Error.");
            }
        });
        // Still empty if the insert wrote no row, which tells the caller that the game was not
        // saved.
        return result;
    });
}

}  // namespace sol
