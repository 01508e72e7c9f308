/*
 * Runs the view layer's start-up as one coroutine whose steps finish in turn. The atlas request
 * answers into a shared record that the coroutine polls once a frame. Templates reach the atlas
 * only through the view manager's prefab context, which is read when a template is instantiated,
 * so a view built before this step would lack these sprites.
 */
#include "ui/ui_startup.h"

#include <memory>

#include "engine/assets/asset.h"
#include "foundation/log/kp_log.h"
#include "resources/assets_cache.h"
#include "ui/loading_mgr.h"
#include "ui/localization/localization_manager.h"
#include "ui/toast_mgr.h"
#include "ui/ui_registration.h"
#include "ui/ui_view_manager.h"

namespace sol {

engine::Routine LoadUISprites() {
    // Held by both the coroutine and the callback, so an answer has somewhere to land even if the
    // coroutine is gone by then.
    struct Answer {
        bool done = false;
        std::shared_ptr<engine::assets::SpriteAtlasAsset> atlas;
    };
    auto answer = std::make_shared<Answer>();
    AssetsCache::Instance().GetAssetsOfType(
        kUiCommonAtlasResId, engine::assets::AssetType::Object,
        [answer](engine::assets::AssetPtr a) {
            answer->atlas = engine::assets::As<engine::assets::SpriteAtlasAsset>(a);
            answer->done = true;
        },
        true);
    // A plain loop: a lambda temporary inside a co_await expression trips g++ 12.
    while (!answer->done) co_await engine::NextFrame{};
    if (answer->atlas) {
        // Copied and put back whole, so the context's other fields survive. The lookup holds the
        // atlas and keeps it alive as long as the context does.
        engine::prefab::PrefabContext ctx = UIViewManager::Instance().prefabContext();
        ctx.sprite = [atlas = answer->atlas](std::string_view name,
                                             std::string_view sprite) -> engine::SpritePtr {
            return name == "ui_common" ? atlas->GetSprite(sprite) : nullptr;
        };
        UIViewManager::Instance().SetPrefabContext(std::move(ctx));
    } else {
        KPLog::Log("StartUI: no UI atlas; templates draw without their sprites");
    }
}

engine::Routine StartUI(engine::Node* uiArea) {
    RegisterUIServices();
    LocalizationManager::Instance().SetLanguageFromSystem();
    if (uiArea) UIViewManager::Instance().SetUIRoot(uiArea);
    co_await LoadUISprites();
    co_await LoadingMgr::Init();
    co_await ToastMgr::Init();
}

}  // namespace sol
