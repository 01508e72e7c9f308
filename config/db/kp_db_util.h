#pragma once

// Paths of the named databases and the registry of their open connections.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "config/db/sqlite_connection.h"
#include "config/db/table_mapping.h"
#include "foundation/log/kp_log.h"

namespace sol {

class KPDBUtil {
public:
    static constexpr const char* UserDbName = "UserDatabase";

    // "<data folder>/Databases/<name>.db"; creates the folder. A name that is not a plain file
    // name (letters, digits, "_", "-", ".") is refused with an empty path.
    static std::string GetDbFullPath(const std::string& name);
    // The registered connection of that name, or a new one (registered). Throws SQLite::Exception
    // or std::invalid_argument when it cannot be opened.
    static std::shared_ptr<SQLiteConnection> GetSqLiteConnection(const std::string& name);
    // Forgets the name; the connection closes when its last holder lets go.
    static void RemoveSqLiteConnection(const std::string& name);
    static void ResetForTests();

    template <class T>
    static int Insert(T& row, SQLiteConnection& c) {
        try {
            return TableMapping<T>::Insert(c, row);
        } catch (const std::exception& e) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_DB, std::string("Insert err : ") + e.what());
            return -1;
        }
    }
    template <class T>
    static int InsertOrReplace(const T& row, SQLiteConnection& c) {
        try {
            return TableMapping<T>::InsertOrReplace(c, row);
        } catch (const std::exception& e) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_DB,
                            std::string("InsertOrReplace err : ") + e.what());
            return -1;
        }
    }
    template <class T>
    static int InsertOrReplaceList(const std::vector<T>& rows, SQLiteConnection& c) {
        try {
            int written = 0;
            c.RunInTransaction([&] { written = TableMapping<T>::InsertOrReplaceAll(c, rows); });
            return written;
        } catch (const std::exception& e) {
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_DB,
                            std::string("InsertOrReplaceList err : ") + e.what());
            return -1;
        }
    }

private:
    static std::mutex& LockObj();
    static std::map<std::string, std::shared_ptr<SQLiteConnection>>& DbDictionary();
};

}  // namespace sol
