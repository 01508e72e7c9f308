#pragma once
// Asset bundles: zip files holding manifest.json and the asset files it lists.
//
//   manifest.json = {"name": "...", "hash": "<content hash>", "dependencies": ["<bundle>", ...],
//                    "assets": [{"name": "...", "type": "texture", "file": "..."}, ...]}
//
// The hash is BundleContentHash over the listed files; a bundle whose files do not match it
// does not open.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"

namespace engine::assets {

struct BundleManifest {
    struct Entry {
        std::string name;
        AssetType type = AssetType::Object;
        std::string file;
    };
    std::string name;
    std::string hash;
    std::vector<std::string> dependencies;
    std::vector<Entry> assets;
};

// Something that finishes over frames. Call Poll once a frame; the work runs on the first poll
// after the operation was made, so a result never arrives in the frame that asked for it.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    bool Poll() {
        if (!done_) {
            Run();
            done_ = true;
        }
        return done_;
    }

protected:
    virtual void Run() = 0;

private:
    bool done_ = false;
};

class AssetLoadOperation : public AsyncOperation {
public:
    explicit AssetLoadOperation(std::function<void(AssetLoadOperation&)> work) : work_(std::move(work)) {}
    AssetPtr asset;                   // the asset asked for, or none
    std::vector<AssetPtr> allAssets;  // every asset the step loaded (all-assets loads)

protected:
    void Run() override {
        if (work_) work_(*this);
        work_ = nullptr;
    }

private:
    std::function<void(AssetLoadOperation&)> work_;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    // Reads and checks a bundle. expectedHash, when not empty, must equal the content hash.
    static std::shared_ptr<AssetBundle> Open(const std::filesystem::path& file, std::string_view expectedHash,
                                             std::string* error);
    static std::shared_ptr<AssetBundle> OpenMemory(const std::vector<uint8_t>& zipBytes,
                                                   std::string_view expectedHash, std::string* error);

    const BundleManifest& manifest() const { return manifest_; }
    const std::string& name() const { return manifest_.name; }
    const std::string& hash() const { return manifest_.hash; }
    bool loaded() const { return loaded_; }
    bool Contains(std::string_view assetName) const;

    // The named asset as the wanted type; none when the bundle lacks it, the type does not fit,
    // or the bundle was unloaded. Decoded assets are shared by later loads until Unload.
    AssetPtr LoadAsset(std::string_view assetName, AssetType type = AssetType::Object);
    // Every asset the type fits, in manifest order.
    std::vector<AssetPtr> LoadAllAssets(AssetType type = AssetType::Object);
    std::shared_ptr<AssetLoadOperation> LoadAssetAsync(std::string assetName,
                                                       AssetType type = AssetType::Object);
    std::shared_ptr<AssetLoadOperation> LoadAllAssetsAsync(AssetType type = AssetType::Object);

    // Frees the files and the bundle's own references to decoded assets. Assets already handed
    // out stay valid.
    void Unload();

    // Bundles opened and not yet unloaded or destroyed, for leak checks.
    static int LiveCount();
    ~AssetBundle();

private:
    AssetBundle();
    TexturePtr TextureOfFile(const std::string& file);

    BundleManifest manifest_;
    std::map<std::string, std::vector<uint8_t>, std::less<>> files_;
    std::map<std::pair<std::string, AssetType>, AssetPtr> decoded_;
    std::map<std::string, TexturePtr> textures_;
    bool loaded_ = true;
};
using AssetBundlePtr = std::shared_ptr<AssetBundle>;

// Opens a bundle from a location over frames: "file://<path>" or a plain path. The result is
// bundle or error, never both.
class BundleLoadOperation : public AsyncOperation {
public:
    BundleLoadOperation(std::string location, std::string expectedHash)
        : location_(std::move(location)), expectedHash_(std::move(expectedHash)) {}
    const std::string& location() const { return location_; }
    // Reading failed (no such file, unknown scheme).
    const std::string& requestError() const { return requestError_; }
    // The file was read but is not a sound bundle (bad zip, manifest or hash).
    const std::string& contentError() const { return contentError_; }
    AssetBundlePtr bundle;

protected:
    void Run() override;

private:
    std::string location_, expectedHash_, requestError_, contentError_;
};

}  // namespace engine::assets
