/*
 * Decides where the program keeps its data, cache and packaged files, and joins untrusted path
 * parts to a folder without letting them leave it. The data and package folders can be set at run
 * time and are guarded by one mutex. Data and cache folders are created when asked for; the
 * package folder is only named.
 */
#include "engine/platform/paths.h"

#include <algorithm>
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
    // Only an absolute value is used; an empty or relative one is ignored as if unset. With
    // HOME=/home/a and fallback ".cache" the result is /home/a/.cache followed by the app id.
    if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / AppId();
    const char* home = std::getenv("HOME");
    std::filesystem::path base = home != nullptr && *home != '\0' ? home : "/tmp";
    return base / fallback / AppId();
}

std::filesystem::path Ensure(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A failure is only logged and the path is still returned, so callers find out when they use
    // the folder.
    if (ec) LogError("cannot create folder " + dir.string() + ": " + ec.message());
    return dir;
}

}  // namespace

// Names the data and cache folders and salts the device identifier, so changing it separates an
// installation from its saved files.
const std::string& AppId() {
    static const std::string id = "com.kp.solitaire";
    return id;
}

std::filesystem::path DataDir() {
    std::lock_guard lock(g_mutex);
    // Worked out on first use and then kept; later changes to the environment have no effect.
    if (g_dataDir.empty()) g_dataDir = XdgDir("XDG_DATA_HOME", ".local/share");
    return Ensure(g_dataDir);
}

void SetDataDir(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    // Made absolute now, so a later change of working directory does not move the data.
    g_dataDir = std::filesystem::absolute(dir);
}

std::filesystem::path CacheDir() { return Ensure(XdgDir("XDG_CACHE_HOME", ".cache")); }

std::filesystem::path PackageDir() {
    // The environment wins even over SetPackageDir.
    if (const char* env = std::getenv("SOL_PACKAGE_DIR"); env != nullptr && *env != '\0') return env;
    std::lock_guard lock(g_mutex);
    return g_packageDir.empty() ? std::filesystem::path(SOL_DEFAULT_PACKAGE_DIR) : g_packageDir;
}

void SetPackageDir(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_packageDir = dir;
}

std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root,
                                                  std::initializer_list<std::string_view> parts,
                                                  std::string* why) {
    namespace fs = std::filesystem;
    auto fail = [why](std::string reason) -> std::optional<fs::path> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (root.empty()) return fail("no folder to resolve under");
    fs::path relative;
    for (std::string_view part : parts) {
        const std::string text(part);
        if (text.empty()) return fail("an empty path part");
        if (text.find('\0') != std::string::npos || text.find('\\') != std::string::npos)
            return fail("a NUL or backslash in \"" + text + "\"");
        // Checked before joining, because appending an absolute path with "/=" would discard
        // everything collected so far.
        const fs::path p(text);
        if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
            return fail("an absolute path \"" + text + "\"");
        for (const auto& step : p)
            if (step == "..") return fail("a \"..\" step in \"" + text + "\"");
        relative /= p;
    }
    std::error_code ec;
    // The weak form accepts a tail that does not exist yet, so a file about to be created can be
    // resolved too.
    fs::path base = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec) return fail("the folder " + root.string() + " does not resolve: " + ec.message());
    if (base.filename().empty()) base = base.parent_path();  // a trailing separator
    const fs::path full = fs::weakly_canonical(base / relative, ec);
    if (ec) return fail("\"" + relative.string() + "\" does not resolve: " + ec.message());
    // Symbolic links are resolved by now: what is left must lie strictly below the folder.
    auto [b, f] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (b != base.end() || f == full.end())
        return fail("\"" + relative.string() + "\" leaves " + base.string());
    return full;
}

}  // namespace engine::platform
