#pragma once
// Where things live on this machine. Tests point the data folder at a temporary directory.
#include <filesystem>
#include <string>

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

}  // namespace engine::platform
