#include "engine/platform/paths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/core/log.h"

#ifndef SOL_DEFAULT_PACKAGE_DIR
#define SOL_DEFAULT_PACKAGE_DIR "assets"
#endif

namespace engine::platform {
namespace {

std::mutex g_mutex;
std::filesystem::path g_dataDir;
std::filesystem::path g_packageDir;

std::filesystem::path XdgDir(const char* var, const char* fallback) {
    const char* xdg = std::getenv(var);
    if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / AppId();
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home != nullptr && *home != '\0' ? home : "/tmp";
    return base / fallback / AppId();
}

std::filesystem::path Ensure(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) LogError("cannot create folder " + dir.string() + ": " + ec.message());
    return dir;
}

}  // namespace

const std::string& AppId() {
    static const std::string id = "com.kp.solitaire";
    return id;
}

std::filesystem::path DataDir() {
    std::lock_guard lock(g_mutex);
    if (g_dataDir.empty()) g_dataDir = XdgDir("XDG_DATA_HOME", ".local/share");
    return Ensure(g_dataDir);
}

void SetDataDir(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_dataDir = std::filesystem::absolute(dir);
}

std::filesystem::path CacheDir() { return Ensure(XdgDir("XDG_CACHE_HOME", ".cache")); }

std::filesystem::path PackageDir() {
    if (const char* env = std::getenv("SOL_PACKAGE_DIR"); env != nullptr && *env != '\0') return env;
    std::lock_guard lock(g_mutex);
    return g_packageDir.empty() ? std::filesystem::path(SOL_DEFAULT_PACKAGE_DIR) : g_packageDir;
}

void SetPackageDir(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_packageDir = dir;
}

}  // namespace engine::platform
