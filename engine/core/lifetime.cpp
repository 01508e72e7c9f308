#include "engine/core/lifetime.h"

#include <map>

namespace engine {
namespace {

// Main thread only, like the scene.
std::map<int, std::function<void(OwnerId)>>& Listeners() {
    // Never destroyed: schedulers unregister from their own static destructors.
    static auto* listeners = new std::map<int, std::function<void(OwnerId)>>;
    return *listeners;
}
int g_nextToken = 1;

}  // namespace

void NotifyOwnerDestroyed(OwnerId owner) {
    if (owner == nullptr) return;
    auto copy = Listeners();
    for (auto& [token, listener] : copy) listener(owner);
}

int AddOwnerDestroyedListener(std::function<void(OwnerId)> listener) {
    int token = g_nextToken++;
    Listeners().emplace(token, std::move(listener));
    return token;
}

void RemoveOwnerDestroyedListener(int token) { Listeners().erase(token); }

}  // namespace engine
