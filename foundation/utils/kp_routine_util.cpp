/*
 * Starts routines on one lazily created component and runs delayed actions keyed by token.
 * DispatchAfter wraps the action in a Delayed routine and records its handle under the token in a
 * shared map. The entry goes away when the action runs, when it is cancelled, or when a query
 * finds the routine stopped. The shared state has no lock of its own.
 */
#include "foundation/utils/kp_routine_util.h"

#include <map>

#include "engine/scene/node.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "foundation/log/kp_log.h"

namespace sol {
namespace {

struct State {
    engine::Ref<KPRoutineUtilHost> host;
    // Handle 0 means that the dispatch is still being started and its handle is not yet known.
    std::map<KPRoutineUtil::DispatchToken, engine::RoutineHandle> pending;
    KPRoutineUtil::DispatchToken lastToken = 0;
};

State& S() {
    static State s;
    return s;
}

KPRoutineUtilHost* Host() {
    auto& s = S();
    if (auto* h = s.host.get()) return h;
    engine::Node* node = engine::Node::Create("KPRoutineUtil");
    engine::Scene::Instance().DontDestroyOnLoad(node);
    s.host = node->AddComponent<KPRoutineUtilHost>();
    return s.host.get();
}

engine::Routine Delayed(float seconds, KPRoutineUtil::DispatchToken token, std::function<void()> action) {
    co_await engine::WaitSeconds{seconds};
    // Erased before the action runs, so that the action can schedule a new one under the same
    // token.
    S().pending.erase(token);
    if (action) action();
}

}  // namespace

engine::RoutineHandle KPRoutineUtil::StartRoutine(engine::Routine routine) {
    if (!routine) return 0;
    KPRoutineUtilHost* host = Host();
    if (!host) {
        KPLog::LogFatal(KPErrorDomain::KPErrorDomain_Quillon,
                        "KPRoutineUtil: no host, the routine was not started");
        return 0;
    }
    return engine::Routines::Start(host->ownerId(), std::move(routine));
}

void KPRoutineUtil::StopRoutine(engine::RoutineHandle handle) {
    if (handle && S().host) engine::Routines::Stop(handle);
}

KPRoutineUtil::DispatchToken KPRoutineUtil::NewDispatchToken() { return ++S().lastToken; }

void KPRoutineUtil::DispatchAfter(float seconds, DispatchToken token, std::function<void()> action) {
    if (!action || IsDispatchPending(token)) return;
    // Marked pending before it starts: a zero delay may run the action at once.
    S().pending[token] = 0;
    const engine::RoutineHandle h = StartRoutine(Delayed(seconds, token, std::move(action)));
    // Looked up afresh, because the routine may have erased the entry while it was being started.
    auto it = S().pending.find(token);
    if (it == S().pending.end()) return;  // already ran
    if (h == 0) S().pending.erase(it);
    else it->second = h;
}

void KPRoutineUtil::CancelDispatch(DispatchToken token) {
    auto& s = S();
    auto it = s.pending.find(token);
    if (it == s.pending.end()) return;
    const engine::RoutineHandle h = it->second;
    // The handle is copied out first, since erasing invalidates the iterator.
    s.pending.erase(it);
    StopRoutine(h);
}

bool KPRoutineUtil::IsDispatchPending(DispatchToken token) {
    auto& s = S();
    auto it = s.pending.find(token);
    if (it == s.pending.end()) return false;
    // A routine stopped with its host (a cleared scene) no longer counts.
    if (it->second != 0 && !engine::Routines::IsRunning(it->second)) {
        s.pending.erase(it);
        return false;
    }
    return true;
}

void KPRoutineUtil::ResetForTests() {
    auto& s = S();
    for (auto& [token, h] : s.pending)
        if (h) engine::Routines::Stop(h);
    s.pending.clear();
    // lastToken is kept, so tokens handed out later do not repeat earlier ones.
    s.host = nullptr;
}

}  // namespace sol
