#pragma once
// What the card core needs of the screens. The view manager implements it and registers itself
// at start-up; until then the minimal service answers that no view is open.
#include <string_view>

namespace sol {

class IUIService {
public:
    virtual ~IUIService() = default;
    // True when the stack of open views is empty (hints stay quiet while a view is open).
    virtual bool IsNoViewOpen() const = 0;
    virtual void Open(std::string_view viewName) = 0;
};

class NullUIService : public IUIService {
public:
    bool IsNoViewOpen() const override { return true; }
    void Open(std::string_view) override {}
};

}  // namespace sol
