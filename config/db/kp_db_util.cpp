/*
 * Turns a database name into a file path and keeps one shared connection per name.
 * GetSqLiteConnection looks the name up, and on a miss it checks the name, builds the path, opens
 * the file and registers the result. One mutex guards the registry throughout, so two threads
 * asking for the same name cannot both open it.
 */
#include "config/db/kp_db_util.h"

#include <filesystem>
#include <stdexcept>

#include "engine/core/process_state.h"
#include "engine/platform/paths.h"

namespace sol {

namespace {

bool IsPlainDbName(const std::string& name) {
    // Two dots in a row are refused anywhere, so "a..b" fails while "a.b" passes. Slashes fail the
    // character check below, which keeps the file inside the folder.
    if (name.empty() || name == "." || name == ".." || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::mutex& KPDBUtil::LockObj() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::shared_ptr<SQLiteConnection>>& KPDBUtil::DbDictionary() {
    static std::map<std::string, std::shared_ptr<SQLiteConnection>> d;
    static const engine::ProcessState::Kept kept("sol::KPDBUtil", [] { ResetForTests(); });
    return d;
}

std::string KPDBUtil::GetDbFullPath(const std::string& name) {
    if (!IsPlainDbName(name)) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_DB, "GetDbFullPath refused database name: " + name);
        return {};
    }
    std::string file = name;
    // "User" becomes "User.db"; "User.db" stays as it is.
    if (file.size() < 3 || file.compare(file.size() - 3, 3, ".db") != 0) file += ".db";
    // Desktop has one persistent data folder, so both candidate folders are the same one.
    const std::filesystem::path folder = engine::platform::DataDir() / "Databases";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // A failure is only logged and the path is still returned; opening the file then reports the
    // error.
    if (ec) KPLog::LogFatal(KPErrorDomain::HandledExeption, "GetDbFullPath create folder: " + ec.message());
    return (folder / file).string();
}

std::shared_ptr<SQLiteConnection> KPDBUtil::GetSqLiteConnection(const std::string& name) {
    std::lock_guard lock(LockObj());
    auto& dict = DbDictionary();
    if (auto it = dict.find(name); it != dict.end()) return it->second;
    const std::string path = GetDbFullPath(name);
    if (path.empty()) throw std::invalid_argument("invalid database name: " + name);
    KPLog::Log("database path :" + path);
    auto connection = SQLiteConnection::Open(path);
    // Registered only after Open succeeded, so a failed open leaves no entry and the next call
    // tries again.
    dict[name] = connection;
    return connection;
}

void KPDBUtil::RemoveSqLiteConnection(const std::string& name) {
    std::lock_guard lock(LockObj());
    DbDictionary().erase(name);
}

void KPDBUtil::ResetForTests() {
    std::lock_guard lock(LockObj());
    DbDictionary().clear();
}

}  // namespace sol
