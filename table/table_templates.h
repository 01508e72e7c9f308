#pragma once
// The table's object templates by resource id (card view, foundation base, bottom menu, front
// panel, auto-complete panels): fetched through the resources manager and instantiated under a
// parent. A template that is missing, unusable or late is logged and answered with null, so the
// table goes on without that part.
#include <functional>
#include <string>

#include "engine/assets/asset.h"

namespace engine {
class Node;
}  // namespace engine

namespace sol {

class TableTemplates {
public:
    static constexpr int CardViewResId = 81001;
    static constexpr int CardBottomResId = 81002;
    static constexpr int BottomMenuResId = 81004;
    static constexpr int FrontPanelResId = 81045;
    // How long a template may take before its requester goes on without it.
    static constexpr double LoadTimeoutSeconds = 10.0;

    using AssetCallback = std::function<void(engine::assets::AssetPtr)>;
    // Answers exactly once, null on failure.
    using Loader = std::function<void(int resId, AssetCallback)>;

    // Loads the template and instantiates it under `parent` named `name`; `done` runs exactly
    // once, with the new object or null (also when the parent went away meanwhile).
    static void Instantiate(int resId, engine::Node* parent, const std::string& name,
                            std::function<void(engine::Node*)> done);
    // The template alone, parsed (null on failure); for objects made many times.
    static void Load(int resId, AssetCallback done);
    static engine::Node* InstantiateAsset(const engine::assets::AssetPtr& asset, engine::Node* parent,
                                          int resId);

    static void SetLoader(Loader loader);
    static void ResetForTests();
};

}  // namespace sol
