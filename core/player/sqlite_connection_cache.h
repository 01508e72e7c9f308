#pragma once
// One open connection per database name for the whole run, in the data folder's "Databases".
#include <filesystem>
#include <memory>
#include <string>

#include "config/db/sqlite_connection.h"

namespace sol {

class SqliteConnectionCache {
public:
    static constexpr const char* UserDatabaseName = "UserDatabase";

    // Folder "Databases" of the data folder (created when missing) + name, ".db" appended unless
    // present. Names are plain file names: anything else gives an empty path.
    static std::string GetDatabasePath(const std::string& name);
    // The cached connection, or a newly opened one (file created when missing). Throws what
    // opening throws, std::invalid_argument for a bad name.
    static std::shared_ptr<SQLiteConnection> GetConnection(const std::string& name);
    // Closes the connection of `name`, moves a damaged file aside and opens a fresh database.
    static std::shared_ptr<SQLiteConnection> ReplaceDamaged(const std::string& name);

    // Drops the cached connection of `name` (it closes when its last holder lets go).
    static void Forget(const std::string& name);
    static void ResetForTests();
};

}  // namespace sol
