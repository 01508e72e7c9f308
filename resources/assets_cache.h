#pragma once
// The front door for assets by resource id: refuses ids that cannot be served, answers at once
// from memory when the asset is kept, and otherwise loads it through ResourcesManager.
#include <functional>
#include <map>
#include <vector>

#include "engine/assets/asset.h"
#include "foundation/singleton.h"

namespace sol {

using AssetCallback = std::function<void(engine::assets::AssetPtr)>;

class AssetsCache : public Singleton<AssetsCache> {
public:
    void GetAssetsOfType(int resId, engine::assets::AssetType assetType, AssetCallback callback,
                         bool keepInCache);
    void GetAssets(int resId, AssetCallback callback, bool keepInCache);
    std::vector<int> GetCachedResIds() const;

private:
    void LoadAssets(int resId, engine::assets::AssetType assetType, AssetCallback callback, bool keepInCache);
    void OnAssetLoaded(int resId, engine::assets::AssetPtr asset, const AssetCallback& callback,
                       bool keepInCache);

    std::map<int, engine::assets::AssetPtr> assetCache;
};

}  // namespace sol
