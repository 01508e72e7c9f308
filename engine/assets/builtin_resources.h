#pragma once
// The built-in resources folder: loose asset files shipped in the package under "resources/",
// loaded by relative path. Loaded assets are cached while anyone holds them.
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/assets/asset.h"
#include "engine/assets/asset_bundle.h"

namespace engine::assets {

class BuiltinResources {
public:
    // Default: platform::PackageDir() / "resources".
    static std::filesystem::path Root();
    static void SetRoot(const std::filesystem::path& root);

    // relPath is "folder/name.ext" below the root; none for a missing file, a path that leaves the
    // folder, or a type that does not fit.
    static AssetPtr Load(std::string_view relPath, AssetType type = AssetType::Object);
    static std::shared_ptr<AssetLoadOperation> LoadAsync(std::string relPath,
                                                         AssetType type = AssetType::Object);

    // Drops cached assets that nobody else holds; returns how many were dropped.
    static int UnloadUnusedAssets();
    static int CachedCount();
    static void ResetForTests();
};

// A relative path that stays inside its folder: no root, no "..", no backslashes or NULs.
bool IsSafeRelativePath(std::string_view relPath);

}  // namespace engine::assets
