/*
 * Drives views, keyed by name, through Loading, Closed, Opening, Opened and Closing. Open either
 * starts a view that is loaded but closed, or requests its template; the answer goes to
 * OnViewLoaded, which builds the view and calls Open again. The view then reports back through the
 * SetView calls, which update the state map and the stack of opened views. Both containers hold
 * references that turn null when a view is destroyed elsewhere, so DropDeadEntries sweeps them
 * before decisions that depend on live entries.
 */
#include "ui/ui_view_manager.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/builtin_resources.h"
#include "engine/input/input.h"
#include "engine/routines/timers.h"
#include "engine/time/time.h"
#include "foundation/log/kp_log.h"
#include "resources/assets_cache.h"

namespace sol {
namespace {

constexpr int kUIDomain = KPErrorDomain::KPErrorDomain_UI;

// Polls the back key once a frame for the whole view layer.
class UIBackKeyDriver : public engine::Component {
public:
    void Update() override {
        if (engine::Input::GetKeyDown(engine::Key::Escape)) UIViewManager::Instance().HandleBackKey();
    }
};

}  // namespace

UIViewManager::TemplateLoader AssetsCacheTemplateLoader() {
    return [](int resId, UIViewManager::TemplateCallback cb) {
        AssetsCache::Instance().GetAssetsOfType(resId, engine::assets::AssetType::Object, std::move(cb),
                                                false);
    };
}

// Answers before it returns, with null when the id has no name or the file does not load. An open
// through this loader can therefore succeed or fail while Open is still running.
UIViewManager::TemplateLoader BuiltinTemplateLoader() {
    return [](int resId, UIViewManager::TemplateCallback cb) {
        std::string_view name = UIViewIdName(static_cast<UIViewId>(resId));
        engine::assets::AssetPtr asset;
        if (!name.empty())
            asset = engine::assets::BuiltinResources::Load("ui/views/" + std::string(name) + ".prefab",
                                                           engine::assets::AssetType::Prefab);
        if (!asset) KPLog::LogFatal(kUIDomain, "view template {0} is not in the built-in resources", resId);
        cb(std::move(asset));
    };
}

UIViewManager::UIViewManager() {
    // Templates ship in the built-in resources until bundles carry them; ids the folder lacks go
    // through the assets cache.
    loader_ = [builtin = BuiltinTemplateLoader(), cache = AssetsCacheTemplateLoader()](int resId,
                                                                                       TemplateCallback cb) {
        std::string_view name = UIViewIdName(static_cast<UIViewId>(resId));
        if (!name.empty() && std::filesystem::exists(engine::assets::BuiltinResources::Root() / "ui/views" /
                                                     (std::string(name) + ".prefab")))
            builtin(resId, std::move(cb));
        else cache(resId, std::move(cb));
    };
}

void UIViewManager::SetUIRoot(engine::Node* root) {
    uiRoot_ = root;
    // The check keeps a second call with the same root from adding a second driver.
    if (root && !root->GetComponent<UIBackKeyDriver>()) root->AddComponent<UIBackKeyDriver>();
}

// A Loading entry has no view yet and must stay: without it OnViewLoaded would treat the running
// request as dropped.
void UIViewManager::DropDeadEntries() {
    // Views destroyed behind the manager's back (a cleared scene) leave no stale state.
    for (auto it = views_.begin(); it != views_.end();) {
        if (it->second.state != UIViewState::Loading && !it->second.view) it = views_.erase(it);
        else ++it;
    }
    stack_.erase(std::remove_if(stack_.begin(), stack_.end(), [](const auto& r) { return !r; }),
                 stack_.end());
}

void UIViewManager::Open(const std::string& name, UIMessagePtr msg, OpenFailedHandler onFailed,
                         OpenShownHandler onShown) {
    // Without this sweep, a name whose view was destroyed elsewhere would look like one still
    // loading, and its request would wait for an answer that never comes.
    DropDeadEntries();
    Waiter waiter{std::move(onFailed), std::move(onShown)};
    auto it = views_.find(name);
    if (it == views_.end()) {
        LoadView(name, true, std::move(msg), std::move(waiter));
        return;
    }
    UIBaseView* view = it->second.view.get();
    if (!view) {
        // Dropped while the template loads, but still told how that load ends.
        if (waiter.failed || waiter.shown) waiting_[name].push_back(std::move(waiter));
        return;
    }
    if (it->second.state == UIViewState::Closing) {
        KPLog::Log("UIViewManager: " + name + " is closing; the open request is dropped");
        if (waiter.failed) waiter.failed(name);
        return;
    }
    // Loading and Closing are handled above, so the view is Opening or Opened here. It counts as
    // shown, and the new message is not delivered to it.
    if (it->second.state != UIViewState::Closed) {
        if (waiter.shown) waiter.shown();
        return;
    }
    // The message has to be in place before OnOpening, so that the view can use it from its first
    // step.
    view->SetUIMessageBaseClass(std::move(msg));
    view->node()->SetAsLastSibling();
    view->OnOpening();
    if (view->HasOpenAnimation()) {
        if (view->openAnimationType == UIOpenEffect::FadeIn && !view->GetAnimator()) {
            KPLog::LogFatal(kUIDomain, "view {0} fades in without an animator; opened at once", name);
            view->OnOpened();
        } else {
            view->PlayOpenAnimation();
        }
    } else {
        view->OnOpened();
    }
    if (waiter.shown) waiter.shown();
}

// Tells an immediate failure from a later one by whether Open has returned. An unknown name fails
// inside Open: failedAtOnce is set, the result is false and lateFailed does not run. A template
// that times out 10 seconds later finds returned already true, so the caller got true at first and
// lateFailed runs now.
bool UIViewManager::OpenOrFail(const std::string& name, UIMessagePtr msg, std::function<void()> lateFailed,
                               OpenShownHandler onShown) {
    struct Pending {
        bool returned = false;
        bool failedAtOnce = false;
    };
    auto pending = std::make_shared<Pending>();
    Open(
        name, std::move(msg),
        [pending, lateFailed = std::move(lateFailed)](const std::string&) {
            if (!pending->returned) {
                pending->failedAtOnce = true;
            } else if (lateFailed) {
                lateFailed();
            }
        },
        std::move(onShown));
    pending->returned = true;
    return !pending->failedAtOnce;
}

void UIViewManager::LoadView(const std::string& name, bool openAfterLoad, UIMessagePtr msg, Waiter waiter) {
    if (views_.count(name)) return;
    auto id = UIViewIdFromName(name);
    if (!id) {
        Fail(name, "no view of that name", waiter);
        return;
    }
    // Recorded before the loader is called, because the loader may answer at once and OnViewLoaded
    // accepts only a Loading entry. It also makes further opens of this name wait instead of
    // loading twice.
    views_[name] = Entry{UIViewState::Loading, {}};
    // A template answer that arrives after the manager was replaced (tests) finds the token expired.
    std::weak_ptr<int> alive = alive_;
    // The first of the loader's answer and the time-out settles the request; a loader that never
    // answers must not leave its opener waiting.
    auto answer = std::make_shared<TemplateCallback>(
        [this, alive, name, openAfterLoad, msg = std::move(msg),
         waiter = std::move(waiter)](engine::assets::AssetPtr asset) mutable {
            if (alive.expired()) return;
            OnViewLoaded(name, openAfterLoad, std::move(asset), std::move(msg), std::move(waiter));
        });
    // The callback is moved out and the shared slot emptied before it runs, so a second answer,
    // even one made from inside the callback, finds nothing to call. The explicit null is needed
    // because a moved-from std::function is not guaranteed to be empty.
    auto once = [answer](engine::assets::AssetPtr asset) {
        if (!*answer) return;
        TemplateCallback cb = std::move(*answer);
        *answer = nullptr;
        cb(std::move(asset));
    };
    // Unscaled time keeps the limit running while game time is paused or slowed. If the loader
    // answers after 3 seconds, the timer finds the slot empty at 10 and does nothing. If it has
    // not answered by 10, null goes through the normal path and fails the request, and an answer
    // at 12 is ignored.
    engine::Timers::After(
        alive_.get(), kTemplateLoadTimeoutSeconds,
        [answer, once, name] {
            if (!*answer) return;  // answered already
            KPLog::LogWarning("UIViewManager: the template of " + name + " did not load in time");
            once(nullptr);
        },
        engine::TimeKind::Unscaled);
    loader_(static_cast<int>(*id), once);
}

// Ends a request for its opener, then for the requests waiting on the same name, then for the
// general listeners. The entry is erased first, but only if it has no view, so a handler that
// opens the name again starts a fresh load.
void UIViewManager::Fail(const std::string& name, const std::string& why, const Waiter& waiter) {
    auto it = views_.find(name);
    if (it != views_.end() && !it->second.view) views_.erase(it);
    KPLog::LogFatal(kUIDomain, "UIViewManager: {0} not opened: {1}", name, why);
    if (waiter.failed) waiter.failed(name);
    auto waiting = std::move(waiting_[name]);
    waiting_.erase(name);
    for (auto& w : waiting)
        if (w.failed) w.failed(name);
    // Iterates over a copy because a listener may add or remove listeners while it runs. One
    // removed during this round can still be told once.
    auto listeners = failedListeners_;
    for (auto& [id, l] : listeners)
        if (l) l(name);
}

void UIViewManager::OnViewLoaded(const std::string& name, bool openAfterLoad, engine::assets::AssetPtr asset,
                                 UIMessagePtr msg, Waiter waiter) {
    auto it = views_.find(name);
    if (it == views_.end() || it->second.state != UIViewState::Loading)
        return Fail(name, "the request was dropped while its template loaded", waiter);
    if (!asset) return Fail(name, "template missing", waiter);
    // The root is held by reference and may have been destroyed while the template loaded, so it
    // is read only now.
    engine::Node* root = uiRoot_.get();
    if (!root) return Fail(name, "no UI root", waiter);
    auto json = engine::assets::As<engine::assets::JsonAsset>(asset);
    if (!json || json->type() != engine::assets::AssetType::Prefab)
        return Fail(name, "template is not a prefab", waiter);
    std::string why;
    auto prefab = engine::prefab::Prefab::FromJson(json->document, &why);
    if (!prefab) return Fail(name, "template does not parse: " + why, waiter);
    engine::Node* node = prefab->Instantiate(root, prefabContext_);
    if (!node) return Fail(name, "template does not build", waiter);
    node->SetName(name);
    // The component class must carry the same name as the view, so the UI classes have to be
    // registered before a template is built.
    auto* view = dynamic_cast<UIBaseView*>(node->GetComponentByName(name));
    if (!view) {
        engine::Destroy(node);
        return Fail(name, "template root carries no " + name, waiter);
    }
    // The state calls look entries up by the view's own name, so it must equal the key in views_.
    view->SetName(name);
    view->SetGameArea(gameArea_);
    // Copied, not moved, because the same message is handed to Open further down.
    view->SetUIMessageBaseClass(msg);
    if (!view->Init()) {
        engine::Destroy(node);
        return Fail(name, "template lacks what the view needs", waiter);
    }
    view->OnLoading();
    // A freshly loaded view stays hidden in state Closed until SetViewOpening activates its node.
    node->SetActive(false);
    // Looked up again because Init and OnLoading run view code that may have changed views_, which
    // could leave the earlier iterator invalid.
    it = views_.find(name);
    if (it == views_.end()) {
        engine::Destroy(node);
        return Fail(name, "the request was dropped while the view was set up", waiter);
    }
    it->second.view = view;
    it->second.state = UIViewState::Closed;
    auto waiting = std::move(waiting_[name]);
    waiting_.erase(name);
    if (!openAfterLoad) return;
    Open(name, std::move(msg), std::move(waiter.failed), std::move(waiter.shown));
    // The later requests were for this same showing.
    const auto state = GetViewState(name);
    // The waiting requests are answered by the state the view really reached. If it closed itself
    // while opening, it is Closing, Closed or gone by now, and they are told it failed.
    const bool shown = state == UIViewState::Opening || state == UIViewState::Opened;
    for (auto& w : waiting) {
        if (shown && w.shown) w.shown();
        if (!shown && w.failed) w.failed(name);
    }
}

// Acts only on an Opened view. A close that comes while the view is loading, opening or already
// closing is ignored and is not remembered for later.
void UIViewManager::Close(const std::string& name) {
    auto it = views_.find(name);
    if (it == views_.end()) return;
    UIBaseView* view = it->second.view.get();
    if (!view || it->second.state != UIViewState::Opened) return;
    view->OnClosing();
    if (view->HasCloseAnimation()) {
        if (view->closeAnimationType == UICloseEffect::FadeOut && !view->GetAnimator()) {
            KPLog::LogFatal(kUIDomain, "view {0} fades out without an animator; closed at once", name);
            view->OnClosed();
        } else {
            view->PlayCloseAnimation();
        }
    } else {
        view->OnClosed();
    }
}

bool UIViewManager::IsLoaded(const std::string& name) const {
    auto it = views_.find(name);
    return it != views_.end() && it->second.view;
}

// Broader than the state Closed: an unknown name and a view still loading count as closed too.
bool UIViewManager::IsClosed(const std::string& name) const {
    auto it = views_.find(name);
    return it == views_.end() || !it->second.view || it->second.state == UIViewState::Closed;
}

std::optional<UIViewState> UIViewManager::GetViewState(const std::string& name) const {
    auto it = views_.find(name);
    if (it == views_.end()) return std::nullopt;
    return it->second.state;
}

UIBaseView* UIViewManager::GetView(const std::string& name) const {
    auto it = views_.find(name);
    return it == views_.end() ? nullptr : it->second.view.get();
}

std::vector<std::string> UIViewManager::OpenedStack() const {
    std::vector<std::string> out;
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (auto* v = it->get()) out.push_back(v->GetName());
    return out;
}

UIBaseView* UIViewManager::TopView() const {
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
        if (auto* v = it->get()) return v;
    return nullptr;
}

void UIViewManager::SetViewState(const std::string& name, UIViewState state) {
    auto it = views_.find(name);
    if (it != views_.end()) it->second.state = state;
}

void UIViewManager::SetViewOpening(UIBaseView& view) {
    SetViewState(view.GetName(), UIViewState::Opening);
    view.node()->SetActive(true);
}

// The old top is paused before the push, since afterwards TopView would return the new view. With
// A on the stack, opening B pauses A and leaves A, B. A view already on the stack is not added
// again and pauses nobody.
void UIViewManager::SetViewOpened(UIBaseView& view) {
    SetViewState(view.GetName(), UIViewState::Opened);
    DropDeadEntries();
    if (std::any_of(stack_.begin(), stack_.end(), [&](const auto& r) { return r.get() == &view; })) return;
    if (UIBaseView* top = TopView()) top->OnPause();
    stack_.push_back(&view);
}

void UIViewManager::SetViewClosing(UIBaseView& view) { SetViewState(view.GetName(), UIViewState::Closing); }

void UIViewManager::SetViewClosed(UIBaseView& view) {
    view.node()->SetActive(false);
    SetViewState(view.GetName(), UIViewState::Closed);
    // Dead references above this view would make it look covered, so they go before the test for
    // the top. With A, B, C on the stack, closing B resumes nobody, while closing C resumes B.
    DropDeadEntries();
    // Only the closing view's own entry leaves the stack; the view below resumes only when the
    // closing view was the top one.
    auto it = std::find_if(stack_.begin(), stack_.end(), [&](const auto& r) { return r.get() == &view; });
    if (it == stack_.end()) return;
    bool wasTop = std::next(it) == stack_.end();
    stack_.erase(it);
    if (wasTop)
        if (UIBaseView* top = TopView()) top->OnResume();
}

// The pointer is compared so that a different view registered under the same name keeps its entry.
// No view is resumed here; that happens in SetViewClosed.
void UIViewManager::DestroyView(UIBaseView& view) {
    auto it = views_.find(view.GetName());
    if (it != views_.end() && it->second.view.get() == &view) views_.erase(it);
    stack_.erase(
        std::remove_if(stack_.begin(), stack_.end(), [&](const auto& r) { return !r || r.get() == &view; }),
        stack_.end());
    engine::Destroy(view.node());
}

bool UIViewManager::HandleBackKey() {
    int64_t frame = engine::Time::frameCount();
    if (frame == lastBackFrame_) return lastBackTaken_;
    // Stored before any handler runs, so a nested call in the same frame returns early instead of
    // handling the press twice.
    lastBackFrame_ = frame;
    if (backKeyOverlay_ && backKeyOverlay_()) return lastBackTaken_ = true;
    DropDeadEntries();
    // A view fading in has not reached the stack yet, but the press is still not the page's.
    const bool opening = std::any_of(views_.begin(), views_.end(),
                                     [](const auto& e) { return e.second.state == UIViewState::Opening; });
    UIBaseView* top = TopView();
    lastBackTaken_ = top != nullptr || opening;
    if (!top || !top->isBackKeyEnabled || !top->IsActive()) return lastBackTaken_;
    // A closing view stays on the stack until SetViewClosed, so a press during its close animation
    // counts as taken but is not passed to it.
    if (GetViewState(top->GetName()) != UIViewState::Opened) return lastBackTaken_;
    top->OnBackPressed();
    return lastBackTaken_;
}

int UIViewManager::AddOpenFailedListener(OpenFailedHandler handler) {
    // Ids start at 1 and count up, so removing a listener does not free its id for another.
    failedListeners_.emplace_back(nextListener_, std::move(handler));
    return nextListener_++;
}

void UIViewManager::RemoveOpenFailedListener(int id) {
    failedListeners_.erase(std::remove_if(failedListeners_.begin(), failedListeners_.end(),
                                          [id](const auto& p) { return p.first == id; }),
                           failedListeners_.end());
}

}  // namespace sol
