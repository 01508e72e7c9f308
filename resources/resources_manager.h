#pragma once
// Loads assets by resource id: the resource row names the asset and its bundle, the bundle row
// names the bundle file and the bundles it depends on. Requests become queued steps served one
// at a time, once a frame, by a routine; cached bundles are released after an idle spell.
#include <any>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/rows/config_rows.h"
#include "engine/assets/asset.h"
#include "engine/assets/asset_bundle.h"
#include "engine/routines/routine.h"
#include "engine/scene/component.h"

namespace sol {

using engine::assets::AssetPtr;
using engine::assets::AssetType;

enum class E_BundleLocation : int { Resource = 0, Raw = 1, Persist = 2, Remote = 3, Cache = 4 };
enum class E_LoadFunction : int {
    LoadAssetBundle = 0,
    LoadResourcesAsync = 1,
    LoadObjectAsync = 2,
    LoadAllObjectAsync = 3
};

// Called with (asset or none, every asset the bundle step loaded or null, the caller's param).
using LoadCallback =
    std::function<void(AssetPtr asset, const std::vector<AssetPtr>* allAssets, const std::any& param)>;

struct LoadRequest {
    AssetType assetType = AssetType::Object;
    int ResId = 0;
    E_LoadFunction LoadFunction = E_LoadFunction::LoadAssetBundle;
    LoadCallback Callback;
    std::any Param;
};

struct AssetBundleInfo {
    int refCount = 1;
    engine::assets::AssetBundlePtr bundle;
};

class ResourcesManager : public engine::Component {
public:
    static constexpr int BundleReleaseInterval = 30;

    // Bases of bundle locations: the package's bundle folder and <data>/bundles (downloads).
    static std::string RawPath;
    static std::string PersistPath;

    // The component registered with SingletonObj (the launcher makes one for the whole run), else
    // the manager that Init started last.
    static ResourcesManager* Instance();

    ResourcesManager();
    ~ResourcesManager() override;

    void Init();

    void RequestLoadAsset(int resId, LoadCallback callback, std::any param = {},
                          AssetType type = AssetType::Object);
    void RequestLoadAllAssets(int resId, LoadCallback callback, std::any param = {},
                              AssetType type = AssetType::Object);
    void LoadResourcesAsync(int resId, LoadCallback callback, std::any param = {},
                            AssetType type = AssetType::Object);
    void RequestLoadAssetBundle(int bundleId);
    AssetPtr LoadAssetSync(int resId);
    AssetPtr LoadAssetSync(int resId, AssetType type);

    std::optional<ResModel> FindResModel(int id) const;
    std::optional<BundleModel> FindBundleModel(int id) const;
    std::string _GetAssetBundleURI(const BundleModel& row) const;

    // Inspection for tests and tools.
    const std::deque<LoadRequest>& loadQueue() const { return _loadQueue; }
    bool IsBundleCached(int bundleId) const { return _assetBundleCache.count(bundleId) > 0; }
    int cachedBundleCount() const { return static_cast<int>(_assetBundleCache.size()); }
    int curReleaseCount() const { return _curReleaseCount; }
    // Bundle files read so far.
    int bundleFileReads() const { return bundleFileReads_; }

private:
    // The bundles to queue before `row` (each after its own), or none with the failure logged.
    bool CollectDependencies(const BundleModel& row, std::vector<int>& order, std::vector<int>& stack,
                             std::string& failure);
    bool LoadBundleDependencies(const BundleModel& row, std::string& failure);
    void RequestAsset(int resId, LoadCallback callback, std::any param, AssetType type, E_LoadFunction fn);
    static LoadRequest _CreateLoadRequest(AssetType type, int id, E_LoadFunction fn, LoadCallback callback,
                                          std::any param);
    static void Answer(const LoadCallback& cb, AssetPtr asset, const std::vector<AssetPtr>* all,
                       const std::any& param);
    void BundleCheckAndRelease();

    engine::Routine MainLoadLoop();
    engine::Routine _LoadAssetBundleAsync(BundleModel row);
    engine::Routine _LoadObjectAsync(LoadRequest request);
    engine::Routine LoadResourcesStep(LoadRequest request);

    std::map<int, AssetBundleInfo> _assetBundleCache;
    std::deque<LoadRequest> _loadQueue;
    int _curReleaseCount = 0;
    int bundleFileReads_ = 0;
    uint64_t loopHandle_ = 0;
};

}  // namespace sol
