/*
 * Loads loose files below one root folder and keeps the decoded assets in a process-wide cache. A
 * request is cleaned of leading slashes, checked to stay inside the folder, matched against the
 * type its extension implies, and only then looked up or read from disk. Atlases come back through
 * the same Load for their texture, so that texture is checked and cached like any other. Entries
 * stay cached until UnloadUnusedAssets finds that nobody else holds them.
 */
#include "engine/assets/builtin_resources.h"

#include "engine/core/process_state.h"

#include <map>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"

namespace engine::assets {
namespace {

struct State {
    std::optional<std::filesystem::path> root;
    std::map<std::pair<std::string, AssetType>, AssetPtr> cache;
};
State& S() {
    static State s;
    static const ProcessState::Kept kept("engine::assets::BuiltinResources",
                                         [] { BuiltinResources::ResetForTests(); });
    return s;
}

}  // namespace

// Compares whole path parts, so "a/../b" is refused while "a/..b" passes. It looks only at the
// text and does not touch the disk.
bool IsSafeRelativePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos ||
        p.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // With <=, a path ending in '/' gets one last empty part, which is accepted; start then moves
    // past the end and the loop stops.
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        std::string_view part = p.substr(start, end - start);
        if (part == "..") return false;
        start = end + 1;
    }
    return true;
}

std::filesystem::path BuiltinResources::Root() {
    return S().root ? *S().root : platform::PackageDir() / "resources";
}

void BuiltinResources::SetRoot(const std::filesystem::path& root) { S().root = root; }

AssetPtr BuiltinResources::Load(std::string_view relPath, AssetType type) {
    // Rows may carry an empty folder: "/name" then means "name".
    while (!relPath.empty() && relPath.front() == '/') relPath.remove_prefix(1);
    if (!IsSafeRelativePath(relPath)) {
        LogWarning("resources: refused path " + std::string(relPath));
        return nullptr;
    }
    auto stored = AssetTypeOfFile(relPath);
    if (!stored || !TypeServes(*stored, type)) return nullptr;
    // Object is resolved to the stored type first, so a general request and an exact one share a
    // cache entry.
    AssetType as = type == AssetType::Object ? *stored : type;
    auto key = std::make_pair(std::string(relPath), as);
    if (auto it = S().cache.find(key); it != S().cache.end()) return it->second;
    std::filesystem::path file = Root() / std::string(relPath);
    auto bytes = platform::ReadFile(file);
    if (!bytes) return nullptr;
    std::string why;
    // An atlas names its texture relative to its own folder: "ui/icons.atlas" naming "icons.png"
    // loads "ui/icons.png".
    auto dir = std::filesystem::path(std::string(relPath)).parent_path();
    AssetPtr asset = DecodeAsset(
        *stored, as, std::filesystem::path(std::string(relPath)).filename().string(),
        std::vector<uint8_t>(bytes->begin(), bytes->end()),
        [&](const std::string& f) -> TexturePtr {
            auto tex = As<TextureAsset>(Load((dir / f).generic_string(), AssetType::Texture));
            return tex ? tex->texture : nullptr;
        },
        &why);
    if (!asset) {
        LogWarning("resources: " + why);
        return nullptr;
    }
    S().cache[key] = asset;
    return asset;
}

std::shared_ptr<AssetLoadOperation> BuiltinResources::LoadAsync(std::string relPath, AssetType type) {
    return std::make_shared<AssetLoadOperation>(
        [relPath = std::move(relPath), type](AssetLoadOperation& op) { op.asset = Load(relPath, type); });
}

int BuiltinResources::UnloadUnusedAssets() {
    int dropped = 0;
    for (auto it = S().cache.begin(); it != S().cache.end();) {
        // A count of 1 means the cache holds the only reference. An atlas holds the TexturePtr and
        // not the TextureAsset, so the latter can be dropped while its texture lives on.
        if (it->second.use_count() == 1) {
            it = S().cache.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

int BuiltinResources::CachedCount() { return static_cast<int>(S().cache.size()); }

void BuiltinResources::ResetForTests() {
    S().cache.clear();
    S().root.reset();
}

}  // namespace engine::assets
