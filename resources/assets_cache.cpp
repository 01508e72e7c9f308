/*
 * Serves assets by resource id and answers through a callback, with a null asset for a refusal or
 * a failed load. GetAssetsOfType checks the id, then the download state, then the map of kept
 * assets, and passes what is left to LoadAssets, whose request completes in OnAssetLoaded. A
 * refusal or a kept asset is answered before the call returns, so callers must be ready for their
 * callback to run inside the request.
 */
#include "resources/assets_cache.h"

#include <exception>
#include <string>

#include "foundation/log/kp_log.h"
#include "resources/resources_manager.h"
#include "resources/update_mgr.h"

namespace sol {
namespace {

using engine::assets::AssetPtr;
using engine::assets::AssetType;

constexpr int kResDomain = KPErrorDomain::KPErrorDomain_Res;
constexpr int kGameDomain = KPErrorDomain::HandledExeption;

// An empty callback is allowed, so an asset can be loaded just to fill the cache.
void Call(const AssetCallback& cb, AssetPtr asset) {
    if (cb) cb(std::move(asset));
}

// What one load carries to its completion.
struct AssetsCacheLoadClosure {
    // A plain pointer: the cache must still exist when the load completes.
    AssetsCache* cache;
    int resId;
    AssetCallback callback;
    bool keepInCache;
};

}  // namespace

void AssetsCache::GetAssets(int resId, AssetCallback callback, bool keepInCache) {
    GetAssetsOfType(resId, AssetType::Object, std::move(callback), keepInCache);
}

void AssetsCache::GetAssetsOfType(int resId, AssetType assetType, AssetCallback callback, bool keepInCache) {
    if (resId < 1) {
        KPLog::LogFatal(kResDomain,
                        "AssetsCache GetAssets error resId is less than 0, resId:" + std::to_string(resId));
        Call(callback, nullptr);
        return;
    }
    if (!UpdateMgr::IsRemoteResDownloaded(resId)) {
        KPLog::LogFatal(kResDomain, "AssetsCache GetAssets res not downloaded resId: {0}.", resId);
        Call(callback, nullptr);
        return;
    }
    // Looked up by id alone: a kept asset is returned as it was first loaded, whatever assetType
    // is asked for now.
    if (auto it = assetCache.find(resId); it != assetCache.end()) {
        Call(callback, it->second);
        return;
    }
    LoadAssets(resId, assetType, std::move(callback), keepInCache);
}

void AssetsCache::LoadAssets(int resId, AssetType assetType, AssetCallback callback, bool keepInCache) {
    // Shared by the completion and the early exits below, which all need the callback after it has
    // been moved in here.
    auto closure = std::make_shared<AssetsCacheLoadClosure>(
        AssetsCacheLoadClosure{this, resId, std::move(callback), keepInCache});
    if (resId < 1) {
        KPLog::LogFatal(kGameDomain,
                        "AssetsCache LoadAssets error resId is wrong, resId:" + std::to_string(resId));
        Call(closure->callback, nullptr);
        return;
    }
    if (assetType != AssetType::Object && assetType != AssetType::Sprite) {
        KPLog::LogFatal(kResDomain, std::string("请求资源的 type: ") +
                                        engine::assets::AssetTypeName(assetType) +
                                        ", 类型错误，请添加新的类型或检查代码");
        // Answered all the same: a requester that counts answers must not wait forever.
        Call(closure->callback, nullptr);
        return;
    }
    ResourcesManager* manager = ResourcesManager::Instance();
    if (!manager) {
        KPLog::LogFatal(kGameDomain,
                        "AssetsCache LoadAssets RequestLoadAsset error, possible have no this res, resId: " +
                            std::to_string(resId));
        Call(closure->callback, nullptr);
        return;
    }
    // A throw becomes a null answer, so the requester is not left waiting.
    try {
        manager->RequestLoadAsset(
            resId,
            [closure](AssetPtr asset, const std::vector<AssetPtr>*, const std::any&) {
                closure->cache->OnAssetLoaded(closure->resId, std::move(asset), closure->callback,
                                              closure->keepInCache);
            },
            {}, assetType);
    } catch (const std::exception&) {
        KPLog::LogFatal(kGameDomain,
                        "AssetsCache LoadAssets RequestLoadAsset error, possible have no this res, resId: " +
                            std::to_string(resId));
        Call(closure->callback, nullptr);
    }
}

void AssetsCache::OnAssetLoaded(int resId, AssetPtr asset, const AssetCallback& callback, bool keepInCache) {
    if (!asset) {
        KPLog::LogFatal(kGameDomain, "AssetsCache LoadAssets RequestLoadAsset error Object is null, resId:" +
                                         std::to_string(resId));
        Call(callback, nullptr);
        return;
    }
    // Two loads of one id can overlap, since the map is filled at completion; the first asset
    // stays. Storing comes before the callback, so a request made inside it is answered from
    // memory.
    if (keepInCache && !assetCache.count(resId)) assetCache[resId] = asset;
    Call(callback, std::move(asset));
}

std::vector<int> AssetsCache::GetCachedResIds() const {
    std::vector<int> ids;
    // The map is ordered, so the ids come out ascending.
    for (const auto& [id, asset] : assetCache) ids.push_back(id);
    return ids;
}

}  // namespace sol
