#pragma once
// A list of callbacks that is safe to change and call from several threads. Add returns a token;
// Remove takes it (callables cannot be compared). Invoke calls a copy of the list outside the lock,
// so a callback may add or remove callbacks.
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sol {

template <class... Args>
class MulticastAction {
public:
    using Callback = std::function<void(Args...)>;

    int Add(Callback callback) {
        std::lock_guard lock(mutex_);
        const int token = ++lastToken_;
        entries_.emplace_back(token, std::move(callback));
        return token;
    }

    // Removing an unknown token does nothing.
    void Remove(int token) {
        std::lock_guard lock(mutex_);
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == token) {
                entries_.erase(it);
                return;
            }
        }
    }

    bool Empty() const {
        std::lock_guard lock(mutex_);
        return entries_.empty();
    }

    size_t Size() const {
        std::lock_guard lock(mutex_);
        return entries_.size();
    }

    std::vector<Callback> Snapshot() const {
        std::lock_guard lock(mutex_);
        std::vector<Callback> out;
        out.reserve(entries_.size());
        for (const auto& e : entries_) out.push_back(e.second);
        return out;
    }

    void Invoke(Args... args) const {
        for (auto& cb : Snapshot()) {
            if (cb) cb(args...);
        }
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<int, Callback>> entries_;
    int lastToken_ = 0;
};

}  // namespace sol
