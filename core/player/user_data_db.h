#pragma once
// The player's lasting records in the SQLite "UserDatabase": rounds, items, the player row, win
// animations, unlocked theme resources and saved tables. Every operation reports a failure as a
// fatal line (domain -2) and a neutral result; none raises. Writes run in transactions.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/db/sqlite_connection.h"
#include "config/rows/user_rows.h"
#include "foundation/singleton.h"

namespace sol {

class UserDataDB : public Singleton<UserDataDB> {
public:
    static constexpr const char* VersionKey = "UserDataApplicationVersionKey";

    // Start-up set-up: opens the database (replacing a damaged file, or a folder in its place, by a
    // new one), creates the tables when any is missing or the version changed, moves old data, adds
    // columns the tables lack (a table without its key sets the file aside), and stores the version
    // only after that succeeded.
    bool Init();
    bool Init(const std::string& appVersion);
    bool IsInitialised() const { return isInitialised; }
    // The database an earlier run set up was gone, empty or replaced at this start: records kept
    // beside it about its rows, like the granted starting items, no longer hold.
    bool WasRecreated() const { return wasRecreated; }
    // Moves the write-ahead log into the database file and syncs it (at quit).
    void Checkpoint();
    std::shared_ptr<SQLiteConnection> Connection() const { return connection; }

    int AddRound(const HandRecordRef& hand, int drawCount, int result, int score, int time, int moves,
                 const std::string& endDate, int scoring);
    std::optional<UserDataModel> GetLastRound();
    std::optional<std::vector<UserDataModel>> GetLast5Round();
    int GetTotalFailedRound();
    int GetFirstDayDraws();

    PlayerModel GetPlayer();
    void SavePlayer(const std::optional<PlayerModel>& player);
    int GetPlayerLevel();
    int GetPlayerExp();

    std::optional<std::vector<ItemDataModel>> GetItems();
    std::optional<ItemDataModel> AddItem(int itemId, int count);
    int UpdateItem(const ItemDataModel& row);
    int RemoveItem(const ItemDataModel& row);

    std::optional<WinAnimDataModel> AddWinAnim(int animId, int accessWay, int isPreGet, int isGet, int order);
    std::optional<std::vector<WinAnimDataModel>> GetAllWinAnims();

    std::optional<UnlockModel> GetUnlock(int resId);
    std::optional<UnlockModel> GetShownUnlock(int resId);
    bool IsResourceUnlocked(int resId);
    std::vector<UnlockModel> GetNotShownUnlocks();
    std::vector<UnlockModel> GetUnlocksByType(int themeKind);
    bool SetResourceUnlockStatus(int resId, int status);
    // Writes an unlock row as given (for ids whose kind the caller knows).
    bool PutUnlock(const UnlockModel& row);

    std::optional<CardTableModel> GetCardTable(int chapterId, int sectionId, int roundIndex);
    std::optional<CardTableModel> UpdateCardTableInfo(int chapterId, int sectionId, int roundIndex,
                                                      const std::string& tableJson,
                                                      const std::string& additionalJson,
                                                      const std::string& difficultText,
                                                      const std::string& handIdText, int replayCount);

    // Source of the first-launch time text "yyyy-MM-ddTHH:mm:ssZ" (the app information's).
    static void SetFirstLoginTimeSource(std::function<std::string()> source);
    // Type of a theme resource id from the configuration's image table; none when absent.
    static void SetImageTypeSource(std::function<std::optional<int>(int resId)> source);

    static std::string CurrentAppVersion();
    // Names of the tables the database holds.
    static const std::vector<std::string>& TableNames();

private:
    bool OpenChecked();
    // Sets the file aside (logging `why` when given) and opens a new one.
    bool Replace(const char* why);
    bool MakeWritable(const std::string& path);
    void UseWriteAheadLog();
    bool AllTablesExist();
    bool NoTableExists();
    void CreateTables();
    // Adds the columns the tables lack; false when a key column is missing.
    bool RepairColumns();
    void updateOldData();
    bool Ready(const char* notReadyMessage);

    std::shared_ptr<SQLiteConnection> connection;
    bool isInitialised = false;
    bool wasRecreated = false;
};

}  // namespace sol
