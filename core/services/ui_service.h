#pragma once
// What the card core needs of the screens. The view manager implements it and registers itself
// at start-up; until then the minimal service answers that no view is open and that no view
// can be opened.
#include <functional>
#include <string_view>
#include <utility>

namespace sol {

class NullUIService;

class IUIService {
public:
    using Default = NullUIService;  // until a later module registers one (Services)
    // Runs once when an open request ends without its view.
    using OpenFailed = std::function<void()>;

    virtual ~IUIService() = default;
    // True when the stack of open views is empty (hints stay quiet while a view is open).
    virtual bool IsNoViewOpen() const = 0;
    // Opens a view by name. A flow that waits for the view to close passes `onFailed`, which
    // runs when no view comes of the request (no view layer, no template, a broken template, no
    // UI root): during the call, or later when the template fails to load.
    void Open(std::string_view viewName, OpenFailed onFailed = {}) { DoOpen(viewName, std::move(onFailed)); }

protected:
    virtual void DoOpen(std::string_view viewName, OpenFailed onFailed) = 0;
};

class NullUIService : public IUIService {
public:
    bool IsNoViewOpen() const override { return true; }

protected:
    void DoOpen(std::string_view, OpenFailed onFailed) override {
        if (onFailed) onFailed();
    }
};

}  // namespace sol
