#pragma once
// Opens and closes every view by its name, keeps the state of each loaded view and the stack of
// opened views. A view exists from its first open request until it closes: closing destroys it,
// and the next open loads its template again.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/prefab/prefab.h"
#include "engine/scene/node.h"
#include "foundation/singleton.h"
#include "ui/ui_base_view.h"

namespace sol {

class UIViewManager : public Singleton<UIViewManager> {
public:
    using TemplateCallback = std::function<void(engine::assets::AssetPtr)>;
    // Fetches the template of a resource id and answers exactly once (none on failure).
    using TemplateLoader = std::function<void(int resId, TemplateCallback)>;
    // Told the name of a view whose open request failed (template missing, unusable or no root).
    using OpenFailedHandler = std::function<void(const std::string& name)>;
    // Told that the view a request asked for is on screen (opening or open).
    using OpenShownHandler = std::function<void()>;

    // How long an open request waits for its template before it fails.
    static constexpr double kTemplateLoadTimeoutSeconds = 10.0;

    UIViewManager();

    void SetUIRoot(engine::Node* root);
    engine::Node* GetUIRoot() const { return uiRoot_.get(); }
    void SetGameArea(GameAreaController* area) { gameArea_ = area; }
    GameAreaController* GameArea() const { return gameArea_; }

    // Exactly one of the two handlers runs, now or when the template has loaded: onFailed when
    // this request ends without the view (also when the view is just closing), onShown when the
    // view is opening or open.
    void Open(const std::string& name, UIMessagePtr msg = nullptr, OpenFailedHandler onFailed = {},
              OpenShownHandler onShown = {});
    // For a caller that goes on by itself when no view comes: false when the request failed
    // during the call; a failure that comes later (the template loads in the background) runs
    // lateFailed instead.
    bool OpenOrFail(const std::string& name, UIMessagePtr msg, std::function<void()> lateFailed,
                    OpenShownHandler onShown = {});
    void Close(const std::string& name);
    bool IsNoViewOpen() const { return stack_.empty(); }
    bool HasNoOpenView() const { return stack_.empty(); }
    bool IsLoaded(const std::string& name) const;
    bool IsClosed(const std::string& name) const;
    // None for a name without a state (asking for one is a caller's error).
    std::optional<UIViewState> GetViewState(const std::string& name) const;
    UIBaseView* GetView(const std::string& name) const;
    // Top first.
    std::vector<std::string> OpenedStack() const;
    UIBaseView* TopView() const;

    // Called by UIBaseView.
    void SetViewOpening(UIBaseView& view);
    void SetViewOpened(UIBaseView& view);
    void SetViewClosing(UIBaseView& view);
    void SetViewClosed(UIBaseView& view);
    void DestroyView(UIBaseView& view);

    // The back key: handled once per press, by the top view only. True when a view took this
    // frame's press (the top view, also one whose back key is off, or one still opening); the page
    // behind the views acts only on a press that no view took. Later calls in the same frame give
    // the first call's answer.
    bool HandleBackKey();
    // Something drawn over every view (a full-screen ad) takes the back key first while it answers
    // true; none clears it.
    void SetBackKeyOverlay(std::function<bool()> overlay) { backKeyOverlay_ = std::move(overlay); }

    // Every failed open request is also told here (for flows that wait on a view).
    int AddOpenFailedListener(OpenFailedHandler handler);
    void RemoveOpenFailedListener(int id);

    void SetTemplateLoader(TemplateLoader loader) { loader_ = std::move(loader); }
    void SetPrefabContext(engine::prefab::PrefabContext context) { prefabContext_ = std::move(context); }
    const engine::prefab::PrefabContext& prefabContext() const { return prefabContext_; }

private:
    struct Entry {
        UIViewState state = UIViewState::Loading;
        engine::Ref<UIBaseView> view;
    };
    struct Waiter {
        OpenFailedHandler failed;
        OpenShownHandler shown;
    };
    void LoadView(const std::string& name, bool openAfterLoad, UIMessagePtr msg, Waiter waiter);
    void OnViewLoaded(const std::string& name, bool openAfterLoad, engine::assets::AssetPtr asset,
                      UIMessagePtr msg, Waiter waiter);
    void SetViewState(const std::string& name, UIViewState state);
    void Fail(const std::string& name, const std::string& why, const Waiter& waiter);
    void DropDeadEntries();

    engine::Ref<engine::Node> uiRoot_;
    GameAreaController* gameArea_ = nullptr;
    std::map<std::string, Entry, std::less<>> views_;
    std::vector<engine::Ref<UIBaseView>> stack_;
    std::vector<std::pair<int, OpenFailedHandler>> failedListeners_;
    // Requests that arrived while the template of their view was loading.
    std::map<std::string, std::vector<Waiter>, std::less<>> waiting_;
    int nextListener_ = 1;
    int64_t lastBackFrame_ = -1;
    bool lastBackTaken_ = false;
    std::function<bool()> backKeyOverlay_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    TemplateLoader loader_;
    engine::prefab::PrefabContext prefabContext_;
};

// Template loaders: by resource id through the assets cache (not kept), or from the built-in
// resources folder "ui/views/<view name>.prefab" (templates that ship outside bundles).
UIViewManager::TemplateLoader AssetsCacheTemplateLoader();
UIViewManager::TemplateLoader BuiltinTemplateLoader();

}  // namespace sol
