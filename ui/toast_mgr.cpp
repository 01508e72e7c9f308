/*
 * Builds one shared toast window and feeds it from a queue through a routine that runs without
 * end. Init creates the manager, Open only appends a text, and Loop picks it up and awaits Appear,
 * so two toasts cannot overlap. Open and Close go through Get and do nothing until Init has
 * succeeded.
 */
#include "ui/toast_mgr.h"

#include "engine/assets/builtin_resources.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "foundation/log/kp_log.h"
#include "foundation/singleton_obj.h"
#include "ui/ui_view_manager.h"

namespace sol {

ToastMgr* ToastMgr::Get() { return SingletonObj::GetIns<ToastMgr>(); }

engine::Routine ToastMgr::Init() {
    if (Get()) co_return;
    auto op = engine::assets::BuiltinResources::LoadAsync(kWindowPath, engine::assets::AssetType::Prefab);
    co_await engine::NextFrame{};
    op->Poll();
    auto json = engine::assets::As<engine::assets::JsonAsset>(op->asset);
    if (!json) {
        KPLog::Log("ToastMgr: no toast window asset");
        co_return;
    }
    // Asked again because a frame has passed since the first check, and another Init may have
    // created the manager meanwhile.
    if (Get()) co_return;
    engine::Node* top = engine::Scene::Instance().FindWithTag("TopCanvas");
    if (!top) {
        KPLog::Log("ToastMgr: no TopCanvas");
        co_return;
    }
    std::string why;
    auto prefab = engine::prefab::Prefab::FromJson(json->document, &why);
    if (!prefab) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI, "ToastMgr: toast window does not parse: {0}", why);
        co_return;
    }
    engine::Node* window = prefab->Instantiate(top, UIViewManager::Instance().prefabContext());
    if (!window) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_UI, "ToastMgr: toast window does not build");
        co_return;
    }
    // Hidden until the first toast.
    window->SetActive(false);
    ToastMgr* mgr = SingletonObj::CreateIns<ToastMgr>();
    mgr->window_ = window;
    mgr->animator_ = window->GetComponentInChildren<engine::Animator>(true);
    mgr->label_ = window->GetComponentInChildren<engine::Text>(true);
    mgr->queue_.clear();
    engine::Routines::Start(mgr->ownerId(), mgr->Loop());
}

void ToastMgr::Open(const std::string& text) {
    ToastMgr* mgr = Get();
    if (!mgr) return;
    // The text on screen has already left the queue, so the limit counts waiting texts only: with
    // A showing, B waits and C is dropped.
    if (static_cast<int>(mgr->queue_.size()) < MAX_TOAST_COUNT) mgr->queue_.push_back(text);
}

void ToastMgr::Close() {
    ToastMgr* mgr = Get();
    if (!mgr) return;
    if (auto* w = mgr->window_.get()) w->SetActive(false);
    // The loop keeps running: an Appear in progress still sits out its waits, so a text opened
    // right after Close shows only when they end.
    mgr->queue_.clear();
}

engine::Routine ToastMgr::Loop() {
    for (;;) {
        if (!queue_.empty()) {
            std::string text = std::move(queue_.front());
            queue_.pop_front();
            co_await Appear(std::move(text));
        }
        // Without this wait an empty queue would spin the loop forever inside one frame.
        co_await engine::NextFrame{};
    }
}

engine::Routine ToastMgr::Appear(std::string text) {
    if (auto* label = label_.get()) label->SetText(text);
    if (auto* w = window_.get()) {
        w->SetAsLastSibling();
        w->SetActive(true);
    }
    // Each reference is fetched anew after a wait, since the window may be destroyed in between.
    // One toast takes 3.0 + 0.5 = 3.5 seconds, the last half second leaving room for the closing
    // clip.
    if (auto* a = animator_.get()) a->SetTrigger("open");
    co_await engine::WaitSeconds{ITEM_APPEAR_TIME};
    if (auto* a = animator_.get()) a->SetTrigger("close");
    co_await engine::WaitSeconds{kCloseTime};
    if (auto* w = window_.get()) w->SetActive(false);
}

}  // namespace sol
