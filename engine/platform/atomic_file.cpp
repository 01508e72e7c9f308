#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/log.h"

namespace engine::platform {
namespace {

std::atomic<unsigned> g_tempCounter{0};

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
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(g_tempCounter++);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        LogError("cannot write " + temp.string() + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, bytes) && (!sync || ::fsync(fd) == 0);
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

bool WriteFileUnsynced(const std::filesystem::path& path, std::string_view bytes) {
    return WriteAndRename(path, bytes, false);
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

std::optional<nlohmann::json> LoadJsonObjectFile(const std::filesystem::path& path, std::string_view what) {
    auto text = ReadFile(path);
    if (!text) {
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) return nlohmann::json::object();
        LogError(std::string(what) + " " + path.string() + " cannot be read; changes stay in memory for this run");
        return std::nullopt;
    }
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_object()) return parsed;
    // Keep the damaged file for inspection rather than overwriting it blindly.
    std::filesystem::path aside = path;
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    LogError(std::string(what) + " " + path.string() + " are damaged; starting with defaults (kept as " +
             aside.string() + ")");
    return nlohmann::json::object();
}

}  // namespace engine::platform
