#include "engine/core/lifetime.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace engine {
namespace {

struct Listener {
    int token = 0;  // 0 once removed
    std::function<void(OwnerId)> call;
};

// Main thread only, like the scene. Boxed, so a listener that adds another during a notification
// is not moved while it runs.
struct ListenerList {
    std::vector<std::unique_ptr<Listener>> entries;
    int depth = 0;
    bool removed = false;
};

ListenerList& Listeners() {
    // Never destroyed: schedulers unregister from their own static destructors.
    static auto* listeners = new ListenerList;
    return *listeners;
}
int g_nextToken = 1;

void DropRemoved(ListenerList& l) {
    if (l.depth > 0 || !l.removed) return;
    std::erase_if(l.entries, [](const auto& e) { return e->token == 0; });
    l.removed = false;
}

}  // namespace

void NotifyOwnerDestroyed(OwnerId owner) {
    if (owner == nullptr) return;
    ListenerList& l = Listeners();
    // Listeners added by a listener hear from the next owner on.
    const size_t count = l.entries.size();
    ++l.depth;
    for (size_t i = 0; i < count; ++i) {
        Listener& e = *l.entries[i];
        if (e.token != 0) e.call(owner);
    }
    --l.depth;
    DropRemoved(l);
}

int AddOwnerDestroyedListener(std::function<void(OwnerId)> listener) {
    int token = g_nextToken++;
    auto entry = std::make_unique<Listener>();
    entry->token = token;
    entry->call = std::move(listener);
    Listeners().entries.push_back(std::move(entry));
    return token;
}

void RemoveOwnerDestroyedListener(int token) {
    ListenerList& l = Listeners();
    for (auto& e : l.entries)
        if (e->token == token) {
            e->token = 0;
            l.removed = true;
        }
    DropRemoved(l);
}

}  // namespace engine
