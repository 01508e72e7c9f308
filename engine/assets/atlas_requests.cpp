/*
 * Keeps one process-wide table of handlers keyed by token and passes an atlas request to each of
 * them in turn, in the order they subscribed.
 */
#include "engine/assets/atlas_requests.h"

#include "engine/core/process_state.h"

#include <map>

namespace engine::assets {
namespace {

struct State {
    int next = 1;
    std::map<int, AtlasRequests::Handler> handlers;
};
State& S() {
    static State s;
    static const ProcessState::Kept kept("engine::assets::AtlasRequests",
                                         [] { AtlasRequests::ResetForTests(); });
    return s;
}

}  // namespace

int AtlasRequests::Subscribe(Handler handler) {
    int token = S().next++;
    S().handlers[token] = std::move(handler);
    return token;
}

void AtlasRequests::Unsubscribe(int token) { S().handlers.erase(token); }

bool AtlasRequests::Request(const std::string& atlasName, Deliver deliver) {
    if (S().handlers.empty()) return false;
    // A handler may unsubscribe while it runs: walk a copy.
    auto handlers = S().handlers;
    // Because of the copy, a handler removed during the walk still runs, and one added waits for
    // the next request.
    for (auto& [token, handler] : handlers) handler(atlasName, deliver);
    return true;
}

// The token counter keeps going, so a token from before the reset cannot remove a newer handler.
void AtlasRequests::ResetForTests() { S().handlers.clear(); }

}  // namespace engine::assets
