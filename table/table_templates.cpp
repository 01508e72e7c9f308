/*
 * Fetches prefab assets by resource id and builds scene nodes from them. Instantiate chains the
 * two halves: Load gets the asset from the custom loader if one is set, else through the resources
 * manager, and races the answer against a timer; InstantiateAsset then parses the JSON and builds
 * the node. A failure travels down the same path as a null asset or a null node, so the requester
 * still gets its call. The custom loader is one slot shared by all requests.
 */
#include "table/table_templates.h"

#include <memory>

#include "engine/prefab/prefab.h"
#include "engine/routines/timers.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/node.h"
#include "foundation/log/kp_log.h"
#include "resources/resources_manager.h"
#include "table/auto_complete_controller.h"
#include "table/bottom_menu_view.h"
#include "table/game_front_ui.h"
#include "table/hand_mode_manager.h"
#include "ui/ui_view_manager.h"

namespace sol {
namespace {

// Owner of the time-outs of requests whose parent may go away first.
const int kTimeoutOwner = 0;

TableTemplates::Loader& CustomLoader() {
    static TableTemplates::Loader loader;
    return loader;
}

// Without a resources manager the answer is null and comes before this returns, so callers must be
// ready for a callback inside their own call.
void DefaultLoad(int resId, TableTemplates::AssetCallback cb) {
    ResourcesManager* m = ResourcesManager::Instance();
    if (!m) {
        cb(nullptr);
        return;
    }
    auto answer = [cb](AssetPtr a, const std::vector<AssetPtr>*, const std::any&) { cb(std::move(a)); };
    // Templates without a bundle ship in the built-in resources folder.
    auto row = m->FindResModel(resId);
    if (row && row->bundle == -1) {
        m->LoadResourcesAsync(resId, answer, {}, AssetType::Prefab);
    } else {
        m->RequestLoadAsset(resId, answer, {}, AssetType::Prefab);
    }
}

// The table's components that its templates carry by name.
void RegisterTableComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::ComponentRegistry::Register<BottomMenuView>("BottomMenuView");
    engine::ComponentRegistry::Register<BottomViewHandModeMgr>("BottomViewHandModeMgr");
    engine::ComponentRegistry::Register<GameFrontUI>("GameFrontUI");
    engine::ComponentRegistry::Register<AutoCompleteAnim>("AutoCompleteAnim");
}

}  // namespace

void TableTemplates::SetLoader(Loader loader) { CustomLoader() = std::move(loader); }

void TableTemplates::ResetForTests() { CustomLoader() = nullptr; }

void TableTemplates::Load(int resId, AssetCallback done) {
    // The names must be registered before a template that carries them is built; repeated calls
    // stop at the static flag.
    RegisterTableComponents();
    // The first of the answer and the time-out wins.
    auto pending = std::make_shared<AssetCallback>(std::move(done));
    // The answer lambda is made before its timer exists, so the id is shared and filled in below;
    // 0 means there is nothing to cancel.
    auto timer = std::make_shared<engine::TimerId>(0);
    auto answer = [pending, timer, resId](engine::assets::AssetPtr a, bool late) {
        // An emptied callback marks the request as answered: an asset that comes after the
        // time-out is dropped here.
        if (!*pending) return;
        // Taken out and cleared before the call, so a second answer from inside the callback finds
        // nothing to run.
        AssetCallback cb = std::move(*pending);
        *pending = nullptr;
        if (*timer) engine::Timers::Cancel(*timer);
        if (late)
            KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "table template {0} did not load in time",
                            resId);
        cb(std::move(a));
    };
    *timer = engine::Timers::After(&kTimeoutOwner, LoadTimeoutSeconds, [answer] { answer(nullptr, true); });
    // The time-out is already running at this point, so a loader that answers at once still
    // cancels it.
    auto onAsset = [answer](engine::assets::AssetPtr a) { answer(std::move(a), false); };
    if (CustomLoader()) {
        CustomLoader()(resId, onAsset);
    } else {
        DefaultLoad(resId, onAsset);
    }
}

engine::Node* TableTemplates::InstantiateAsset(const engine::assets::AssetPtr& asset, engine::Node* parent,
                                               int resId) {
    auto json = engine::assets::As<engine::assets::JsonAsset>(asset);
    if (!json || json->type() != engine::assets::AssetType::Prefab) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "table template {0} is missing or not a prefab",
                        resId);
        return nullptr;
    }
    std::string why;
    auto prefab = engine::prefab::Prefab::FromJson(json->document, &why);
    if (!prefab) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "table template {0} does not parse: {1}", resId,
                        why);
        return nullptr;
    }
    engine::Node* node = prefab->Instantiate(parent, UIViewManager::Instance().prefabContext());
    if (!node) KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Res, "table template {0} does not build", resId);
    return node;
}

void TableTemplates::Instantiate(int resId, engine::Node* parent, const std::string& name,
                                 std::function<void(engine::Node*)> done) {
    // The load may outlast the parent, so the callback keeps a Ref and not the raw pointer. When
    // it gives null, nothing is built and `done` hears null.
    engine::Ref<engine::Node> parentRef(parent);
    Load(resId, [parentRef, name, resId, done = std::move(done)](engine::assets::AssetPtr asset) {
        engine::Node* p = parentRef.get();
        engine::Node* node = p ? InstantiateAsset(asset, p, resId) : nullptr;
        if (node) node->SetName(name);
        if (done) done(node);
    });
}

}  // namespace sol
