#pragma once
// A chain of callbacks taken out again by the token that adding gave.
#include <functional>
#include <utility>
#include <vector>

namespace sol {

template <class... Args>
class AdCallbackChain {
public:
    using Callback = std::function<void(Args...)>;
    int Add(Callback cb) {
        entries_.emplace_back(++nextToken_, std::move(cb));
        return nextToken_;
    }
    void Remove(int token) {
        std::erase_if(entries_, [token](const auto& e) { return e.first == token; });
    }
    // A callback that removes entries while the chain runs does not skip or repeat the others.
    void Invoke(Args... args) const {
        const auto copy = entries_;
        for (const auto& e : copy)
            if (e.second) e.second(args...);
    }
    bool Empty() const { return entries_.empty(); }
    size_t Size() const { return entries_.size(); }

private:
    std::vector<std::pair<int, Callback>> entries_;
    int nextToken_ = 0;
};

}  // namespace sol
