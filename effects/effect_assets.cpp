/*
 * Loads effect assets and builds effect prefabs from them, with one process-wide State holding the
 * atlas and an optional replacement loader. LoadAtlas has to have delivered before Instantiate for
 * a template to get its "fx" sprites, because the atlas is looked up at the moment of building.
 */
#include "effects/effect_assets.h"

#include <string>

#include "engine/core/process_state.h"
#include "engine/assets/builtin_resources.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

using engine::assets::AssetType;

struct State {
    EffectAssets::Loader loader;
    std::shared_ptr<engine::assets::SpriteAtlasAsset> atlas;
    bool atlasRequested = false;
};

State& S() { return engine::ProcessState::Get<State>(); }

// Starts from the UI's own prefab context and wraps its sprite lookup. The lambda holds its own
// reference to the atlas as it is now, so an atlas that arrives later does not reach this context.
engine::prefab::PrefabContext Context() {
    engine::prefab::PrefabContext ctx = UIViewManager::Instance().prefabContext();
    auto fallback = ctx.sprite;
    ctx.sprite = [atlas = S().atlas, fallback](std::string_view name,
                                               std::string_view sprite) -> engine::SpritePtr {
        // A missing "fx" sprite gives null and is not searched for in the UI's atlases.
        if (name == "fx") return atlas ? atlas->GetSprite(sprite) : nullptr;
        return fallback ? fallback(name, sprite) : nullptr;
    };
    return ctx;
}

}  // namespace

void EffectAssets::Load(int resId, AssetCallback callback) {
    if (S().loader) {
        S().loader(resId, std::move(callback));
        return;
    }
    AssetsCache::Instance().GetAssets(resId, std::move(callback), false);
}

void EffectAssets::LoadAtlas() {
    if (S().atlasRequested) return;
    // Set before the request, so a second call while the first is still loading asks for nothing.
    // It also stays set after a failed load, so there is no retry until ResetForTests.
    S().atlasRequested = true;
    auto arrived = [](engine::assets::AssetPtr a) {
        S().atlas = engine::assets::As<engine::assets::SpriteAtlasAsset>(a);
        if (!S().atlas) KPLog::Log("EffectAssets: no effects atlas; particles draw as plain squares");
    };
    // The atlas stays for the run: every effect draws from it.
    if (S().loader) {
        S().loader(FxAtlasResId, arrived);
    } else {
        AssetsCache::Instance().GetAssetsOfType(FxAtlasResId, AssetType::Object, arrived, true);
    }
}

engine::Node* EffectAssets::Instantiate(const engine::assets::AssetPtr& asset, engine::Node* parent) {
    auto json = engine::assets::As<engine::assets::JsonAsset>(asset);
    // An asset that is absent or of another type gives null silently; only a prefab that fails to
    // parse is logged.
    if (!json || json->type() != AssetType::Prefab) return nullptr;
    std::string why;
    auto prefab = engine::prefab::Prefab::FromJson(json->document, &why);
    if (!prefab) {
        KPLog::LogFatal(KPErrorDomain::HandledExeption, "effect {0} does not parse: {1}", asset->name(), why);
        return nullptr;
    }
    return prefab->Instantiate(parent, Context());
}

void EffectAssets::ReleaseUnused() { engine::assets::BuiltinResources::UnloadUnusedAssets(); }

void EffectAssets::SetLoaderForTests(Loader loader) { S().loader = std::move(loader); }

// Drops the atlas, the request flag and the test loader together, so the next LoadAtlas asks
// again.
void EffectAssets::ResetForTests() { S() = State{}; }

}  // namespace sol
