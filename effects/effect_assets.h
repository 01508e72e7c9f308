#pragma once
// How the effect players reach their assets: by resource id through the assets cache (never kept
// there), prefabs built with the sprites of the effects atlas, and the release of what nothing
// holds any more. Tests put a loader of their own in place.
#include <functional>
#include <memory>

#include "engine/assets/asset.h"
#include "resources/assets_cache.h"

namespace engine {
class Node;
}

namespace sol {

class EffectAssets {
public:
    // The effects' sprite atlas ("fx"), packed with the effect templates.
    static constexpr int FxAtlasResId = 19100;

    using Loader = std::function<void(int resId, AssetCallback callback)>;

    // Asks for the asset; the callback runs once, with none when it cannot be had.
    static void Load(int resId, AssetCallback callback);
    // Loads the effects atlas once so templates find their sprites; later calls do nothing.
    static void LoadAtlas();
    // A prefab asset built under parent (the scene root when none); none when the asset is not
    // a prefab or does not build.
    static engine::Node* Instantiate(const engine::assets::AssetPtr& asset, engine::Node* parent);
    static void ReleaseUnused();

    static void SetLoaderForTests(Loader loader);
    static void ResetForTests();
};

}  // namespace sol
