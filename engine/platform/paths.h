#pragma once
// Where things live on this machine. Tests point the data folder at a temporary directory.
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

// The app's identity as folder names use it.
const std::string& AppId();

// The player's data folder: --data-dir, else $XDG_DATA_HOME/<app id>, else
// ~/.local/share/<app id>. Created on first use.
std::filesystem::path DataDir();
void SetDataDir(const std::filesystem::path& dir);

// Disposable cache: $XDG_CACHE_HOME/<app id>, else ~/.cache/<app id>.
std::filesystem::path CacheDir();

// Read-only package assets made by the build: $SOL_PACKAGE_DIR, else SetPackageDir, else the
// build's assets folder.
std::filesystem::path PackageDir();
void SetPackageDir(const std::filesystem::path& dir);

// A file named by data (a table row, a template) under a trusted folder: the parts joined under
// root. None, with the reason, when a part is empty, absolute, holds a backslash, a NUL or a ".."
// step, or when the joined path leaves root, also through a symbolic link.
std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& root,
                                                  std::initializer_list<std::string_view> parts,
                                                  std::string* why = nullptr);

}  // namespace engine::platform
