/*
 * Writes files so that readers find either the old content or the whole new one, and loads JSON
 * stores with a fallback for damaged files. Both write functions go through WriteAndRename, which
 * fills a temporary file and renames it over the target. LoadJsonObjectFile checks type, size and
 * nesting before parsing and uses MoveAside to keep what it cannot use. RemoveStaleTempFiles
 * relies on the temporary name that WriteAndRename builds, so the two must change together.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine::platform {
namespace {

// Keeps the temporary names of one process apart when several writes run at once; the process id
// in the name keeps processes apart.
std::atomic<unsigned> g_tempCounter{0};

// One write call may take only part of the bytes, so it goes on with the rest until none are left.
// An interrupted call is repeated.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// A rename is lasting only once the folder itself is synced. Failure is not reported, as the file
// is already in place by then. An empty path means the current folder.
void SyncFolder(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

namespace {

bool WriteAndRename(const std::filesystem::path& path, std::string_view bytes, bool sync) {
    std::error_code ec;
    // The error is not looked at here: if the folder is missing, the open below fails and is
    // logged.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The temporary file lies beside the target because a rename is atomic only within one file
    // system.
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_tempCounter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogError("cannot write " + temp.string() + ": " + std::strerror(errno));
        return false;
    }
    // The data is synced before the rename; otherwise a power loss could leave the final name on
    // incomplete content.
    bool ok = WriteAll(fd, bytes) && (!sync || ::fsync(fd) == 0);
    // The close stands first in the condition so that it runs even after a failed write. A close
    // error also keeps the old file in place.
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        LogError("cannot write " + path.string() + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    if (sync) SyncFolder(path.parent_path());
    return true;
}

}  // namespace

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes) {
    return WriteAndRename(path, bytes, true);
}

// Leaves out both syncs: running programs still see whole files, but a power loss may undo or
// damage the last write.
bool WriteFileUnsynced(const std::filesystem::path& path, std::string_view bytes) {
    return WriteAndRename(path, bytes, false);
}

// An empty file gives an empty string; nullopt means it could not be opened or read.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

// Tries the suffix alone, then with a number: "a.json.corrupt", "a.json.corrupt.1" and so on up to
// ".99". With all 100 names taken it gives nullopt and the file stays where it is.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, std::string_view suffix) {
    std::error_code ec;
    for (int n = 0; n < 100; ++n) {
        std::filesystem::path aside = path;
        aside += std::string(suffix);
        if (n > 0) aside += "." + std::to_string(n);
        // A rename would replace an existing file, so only a free name is used. The link itself is
        // examined, so a dangling link counts as taken.
        if (std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found)
            continue;
        std::filesystem::rename(path, aside, ec);
        if (ec) return std::nullopt;
        SyncFolder(path.parent_path());
        return aside;
    }
    return std::nullopt;
}

// Counts open brackets outside strings without checking that the text is valid JSON. An object
// holding an array whose only item is the string "]" gives 2, because the bracket in the string is
// skipped; an escaped quote does not end a string.
int JsonNestingDepth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Gives an object when the store may go on: the parsed content, or an empty one if the file is
// absent or was moved aside. It gives nullopt when an unusable file is still at the path, so the
// caller must not save over it.
std::optional<nlohmann::json> LoadJsonObjectFile(const std::filesystem::path& path, std::string_view what) {
    const std::string name = std::string(what) + " " + path.string();
    auto setAside = [&](std::string_view damage) -> std::optional<nlohmann::json> {
        // The damaged file is kept for inspection; the store starts over beside it.
        if (auto aside = MoveAside(path, ".corrupt")) {
            LogError(name + " " + std::string(damage) + "; starting with defaults (kept as " +
                     aside->string() + ")");
            return nlohmann::json::object();
        }
        LogError(name + " " + std::string(damage) +
                 " and cannot be moved aside; changes stay in memory for this run");
        return std::nullopt;
    };
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (status.type() == std::filesystem::file_type::not_found) return nlohmann::json::object();
    if (status.type() == std::filesystem::file_type::directory) return setAside("is a folder");
    if (status.type() == std::filesystem::file_type::regular) {
        // Checked before reading, so an oversized file is not loaded into memory.
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec && size > kMaxStoreFileBytes)
            return setAside("are too large (" + std::to_string(size) + " bytes)");
    }
    auto text = status.type() == std::filesystem::file_type::regular ? ReadFile(path) : std::nullopt;
    if (!text) {
        LogError(name + " cannot be read; changes stay in memory for this run");
        return std::nullopt;
    }
    if (JsonNestingDepth(*text) > kMaxStoreJsonDepth) return setAside("are nested too deeply");
    // With exceptions off, bad text gives a discarded value, which is not an object. Valid JSON of
    // another kind, such as an array, is therefore set aside too.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_object()) return parsed;
    return setAside(text->empty() ? "are empty" : "are damaged");
}

int RemoveStaleTempFiles(const std::filesystem::path& dir) {
    // WriteFileAtomic names its temporary file <file>.tmp<pid>_<n>.
    auto ownerPid = [](const std::string& name) -> std::optional<pid_t> {
        // Searches from the end, because the target's own name may contain ".tmp".
        // "save.json.tmp412_7" gives 412, while names with a missing number or a second underscore
        // are left alone.
        const auto at = name.rfind(".tmp");
        if (at == std::string::npos) return std::nullopt;
        const std::string_view rest = std::string_view(name).substr(at + 4);
        const auto sep = rest.find('_');
        if (sep == 0 || sep == std::string_view::npos || sep + 1 == rest.size()) return std::nullopt;
        for (size_t i = 0; i < rest.size(); ++i)
            if (i != sep && (rest[i] < '0' || rest[i] > '9')) return std::nullopt;
        long long pid = 0;
        for (char c : rest.substr(0, sep)) pid = pid * 10 + (c - '0');
        if (pid <= 0 || pid > 0x7fffffff) return std::nullopt;
        return static_cast<pid_t>(pid);
    };
    int removed = 0;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(
        dir, std::filesystem::directory_options::skip_permission_denied, ec);
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto pid = ownerPid(it->path().filename().string());
        if (!pid) continue;
        // Signal 0 only tests whether the process exists, and EPERM means it does but belongs to
        // another user. Files of living processes, this one included, may still be in use and are
        // kept.
        if (*pid == ::getpid() || (::kill(*pid, 0) == 0 || errno == EPERM)) continue;
        std::error_code rm;
        if (std::filesystem::remove(it->path(), rm)) ++removed;
    }
    if (removed > 0)
        LogInfo("removed " + std::to_string(removed) + " unfinished temporary file(s) of an earlier run");
    return removed;
}

}  // namespace engine::platform
