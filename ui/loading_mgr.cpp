/*
 * Builds one hidden loading window from a prefab and then only toggles its visibility. Init has to
 * run to its end before Open has an effect; until then Open and Close do nothing and IsShowing
 * answers false. A failed Init leaves both static references unset, so it can be run again.
 */
#include "ui/loading_mgr.h"

#include "engine/assets/builtin_resources.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/scene.h"
#include "foundation/log/kp_log.h"
#include "ui/ui_view_manager.h"

namespace sol {

engine::Routine LoadingMgr::Init() {
    if (instance_) co_return;
    auto op = engine::assets::BuiltinResources::LoadAsync(kWindowPath, engine::assets::AssetType::Prefab);
    // The load gets one frame, then Poll brings the operation up to date before its asset is read.
    co_await engine::NextFrame{};
    op->Poll();
    auto json = engine::assets::As<engine::assets::JsonAsset>(op->asset);
    if (!json) {
        KPLog::Log("LoadingMgr: no loading window asset");
        co_return;
    }
    // Checked again because another Init may have finished while this one was suspended.
    if (instance_) co_return;
    engine::Node* top = engine::Scene::Instance().FindWithTag("TopCanvas");
    if (!top) {
        KPLog::Log("LoadingMgr: no TopCanvas");
        co_return;
    }
    std::string why;
    auto prefab = engine::prefab::Prefab::FromJson(json->document, &why);
    if (!prefab) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI, "LoadingMgr: loading window does not parse: {0}",
                        why);
        co_return;
    }
    engine::Node* window = prefab->Instantiate(top, UIViewManager::Instance().prefabContext());
    if (!window) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI, "LoadingMgr: loading window does not build");
        co_return;
    }
    // Hidden from the start, so the window appears only through Open.
    window->SetActive(false);
    obj_ = window;
    instance_ = window->AddComponent<LoadingMgr>();
}

void LoadingMgr::Open() {
    if (instance_ && obj_) {
        // Moved behind its siblings in order, so it is drawn over whatever was added to the canvas
        // since.
        obj_->SetAsLastSibling();
        obj_->SetActive(true);
    }
}

void LoadingMgr::Close() {
    if (instance_ && obj_) obj_->SetActive(false);
}

bool LoadingMgr::IsShowing() { return obj_ && obj_->activeSelf(); }

}  // namespace sol
