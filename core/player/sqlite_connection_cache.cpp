/*
 * Looks up connections in a map guarded by one mutex. On a miss the name becomes a path in the
 * data folder, and the file is opened with the lock still held, so two threads cannot both open
 * the same name. The map and the callers share ownership, so dropping an entry closes a connection
 * only when nobody else holds it. Replacing a damaged database runs under the same lock: drop the
 * entry, set the files aside, open and cache a new one.
 */
#include "core/player/sqlite_connection_cache.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/core/process_state.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "foundation/log/kp_log.h"
#include "foundation/time/kp_clock.h"

namespace sol {

namespace {

std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}

std::map<std::string, std::shared_ptr<SQLiteConnection>>& Cache() {
    static std::map<std::string, std::shared_ptr<SQLiteConnection>> cache;
    // Being static, this registers the reset callback once, on the first use of the map.
    static const engine::ProcessState::Kept kept("sol::SqliteConnectionCache",
                                                 [] { SqliteConnectionCache::ResetForTests(); });
    return cache;
}

// No path separator passes, so a name cannot lead out of the Databases folder.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 128) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok) return false;
    }
    // Two dots in a row are refused anywhere: "save.1" passes, "save..1" does not.
    return name.find("..") == std::string::npos;
}

}  // namespace

std::string SqliteConnectionCache::GetDatabasePath(const std::string& name) {
    if (!IsPlainFileName(name)) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "database name refused: {0}", name);
        return {};
    }
    const std::string file = name.ends_with(".db") ? name : name + ".db";
    const std::filesystem::path folder = engine::platform::DataDir() / "Databases";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return (folder / file).string();
}

std::shared_ptr<SQLiteConnection> SqliteConnectionCache::GetConnection(const std::string& name) {
    // The mutex is not recursive; GetDatabasePath may be called under it because it takes no lock
    // itself.
    std::lock_guard lock(CacheMutex());
    auto it = Cache().find(name);
    if (it != Cache().end()) return it->second;
    const std::string path = GetDatabasePath(name);
    if (path.empty()) throw std::invalid_argument("bad database name: " + name);
    KPLog::Log("database path :" + path);
    auto connection = SQLiteConnection::Open(path);
    // Stored only after Open has returned, so a failed open leaves no entry and the next call
    // tries again.
    Cache()[name] = connection;
    return connection;
}

std::shared_ptr<SQLiteConnection> SqliteConnectionCache::ReplaceDamaged(const std::string& name) {
    std::lock_guard lock(CacheMutex());
    Cache().erase(name);
    const std::string path = GetDatabasePath(name);
    if (path.empty()) throw std::invalid_argument("bad database name: " + name);
    const std::string suffix = ".damaged-" + std::to_string(KPClock::UtcNowMs());
    std::error_code ec;
    // The log files go with the file they belong to.
    for (const char* part : {"-wal", "-shm", "-journal"})
        if (std::filesystem::exists(path + part, ec)) engine::platform::MoveAside(path + part, suffix);
    const auto moved = engine::platform::MoveAside(path, suffix);
    const std::string aside = moved ? moved->string() : std::string("nowhere");
    // A file that cannot be moved is deleted, or Open below would get the damaged one back.
    if (!moved) std::filesystem::remove(path, ec);
    KPLog::LogFatal(KPErrorDomain::HandledExeption, "damaged database {0} moved to {1}; starting a new one",
                    path, aside);
    auto connection = SQLiteConnection::Open(path);
    Cache()[name] = connection;
    return connection;
}

void SqliteConnectionCache::Forget(const std::string& name) {
    std::lock_guard lock(CacheMutex());
    Cache().erase(name);
}

void SqliteConnectionCache::ResetForTests() {
    std::lock_guard lock(CacheMutex());
    Cache().clear();
}

}  // namespace sol
