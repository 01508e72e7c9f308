#include "engine/routines/timers.h"

#include "engine/core/process_state.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {

constexpr double kTimeEpsilon = 1e-6;
// Repeating intervals shorter than this would fire every frame anyway; it also keeps a zero
// interval from looping.
constexpr double kMinInterval = 1e-4;

struct TimerEntry {
    TimerId id = 0;
    OwnerId owner = nullptr;
    TimeKind kind = TimeKind::Scaled;
    double due = 0.0;
    double interval = 0.0;  // 0 for one-shot
    int64_t createdFrame = 0;
    std::function<void()> callback;
    bool cancelled = false;
};

struct TimerState {
    // Boxed: callbacks add timers while the tick holds an entry.
    std::vector<std::unique_ptr<TimerEntry>> timers;
    // Live timers by id and by owner, so cancelling does not scan every timer.
    std::unordered_map<TimerId, TimerEntry*> byId;
    std::unordered_map<OwnerId, std::vector<TimerId>> byOwner;
    size_t cancelled = 0;
    TimerId nextId = 1;
    int tickDepth = 0;

    TimerState() {
        AddOwnerDestroyedListener([](OwnerId owner) { Timers::CancelAll(owner); });
    }
};

TimerState& T() {
    static TimerState state;
    static const ProcessState::Kept kept("engine::Timers", [] { Timers::ResetForTests(); });
    return state;
}

double Now(TimeKind kind) { return kind == TimeKind::Scaled ? Time::time() : Time::unscaledTime(); }

TimerId Add(OwnerId owner, double firstDelay, double interval, std::function<void()> cb, TimeKind kind) {
    if (!cb) return 0;
    TimerState& t = T();
    auto e = std::make_unique<TimerEntry>();
    e->id = t.nextId++;
    e->owner = owner;
    e->kind = kind;
    e->due = Now(kind) + std::max(0.0, firstDelay);
    e->interval = interval;
    e->createdFrame = Time::frameCount();
    e->callback = std::move(cb);
    TimerId id = e->id;
    t.byId.emplace(id, e.get());
    t.byOwner[owner].push_back(id);
    t.timers.push_back(std::move(e));
    return id;
}

void MarkCancelled(TimerState& t, TimerEntry& e) {
    if (e.cancelled) return;
    e.cancelled = true;
    ++t.cancelled;
    t.byId.erase(e.id);
    if (auto owned = t.byOwner.find(e.owner); owned != t.byOwner.end()) {
        auto& ids = owned->second;
        if (auto pos = std::find(ids.begin(), ids.end(), e.id); pos != ids.end()) {
            *pos = ids.back();
            ids.pop_back();
        }
        if (ids.empty()) t.byOwner.erase(owned);
    }
}

// Sweeps cancelled timers once they are a good share of all (the tick always sweeps), so a
// cancel costs what it cancels.
void Compact(TimerState& t, bool always = false) {
    if (t.tickDepth > 0 || t.cancelled == 0) return;
    if (!always && t.cancelled * 2 < t.timers.size() + 64) return;
    std::erase_if(t.timers, [](const auto& e) { return e->cancelled; });
    t.cancelled = 0;
}

}  // namespace

TimerId Timers::After(OwnerId owner, double seconds, std::function<void()> callback, TimeKind kind) {
    return Add(owner, seconds, 0.0, std::move(callback), kind);
}

TimerId Timers::Every(OwnerId owner, double interval, std::function<void()> callback, TimeKind kind,
                      double firstDelay) {
    interval = std::max(interval, kMinInterval);
    return Add(owner, firstDelay >= 0 ? firstDelay : interval, interval, std::move(callback), kind);
}

void Timers::Cancel(TimerId id) {
    TimerState& t = T();
    if (auto it = t.byId.find(id); it != t.byId.end()) MarkCancelled(t, *it->second);
    Compact(t);
}

void Timers::CancelAll(OwnerId owner) {
    TimerState& t = T();
    auto owned = t.byOwner.find(owner);
    if (owned == t.byOwner.end()) return;
    const std::vector<TimerId> ids = std::move(owned->second);
    t.byOwner.erase(owned);
    for (TimerId id : ids)
        if (auto it = t.byId.find(id); it != t.byId.end()) MarkCancelled(t, *it->second);
    Compact(t);
}

void Timers::CancelEverything() {
    TimerState& t = T();
    for (auto& e : t.timers) MarkCancelled(t, *e);
    Compact(t);
}

bool Timers::IsActive(TimerId id) { return T().byId.count(id) != 0; }

int Timers::Count() { return static_cast<int>(T().byId.size()); }

void Timers::Tick() {
    TimerState& t = T();
    ++t.tickDepth;
    const int64_t frame = Time::frameCount();
    // Index loop with a fixed end: callbacks may add timers (they wait for the next frame) and
    // growing the vector moves its elements, so no reference is held across a callback.
    const size_t count = t.timers.size();
    for (size_t i = 0; i < count; ++i) {
        TimerEntry& e = *t.timers[i];
        if (e.cancelled || e.createdFrame >= frame) continue;
        const double now = Now(e.kind);
        if (now + kTimeEpsilon < e.due) continue;
        std::function<void()> cb;
        if (e.interval > 0) {
            e.due += e.interval;
            if (e.due + kTimeEpsilon <= now) e.due = now + e.interval;
            cb = e.callback;  // copy: the callback may cancel its own timer
        } else {
            MarkCancelled(t, e);
            cb = std::move(e.callback);
        }
        try {
            cb();
        } catch (const std::exception& ex) {
            LogError(std::string("timer callback threw: ") + ex.what());
        } catch (...) {
            LogError("timer callback threw an unknown exception");
        }
    }
    --t.tickDepth;
    Compact(t, true);
}

void Timers::ResetForTests() {
    T().timers.clear();
    T().byId.clear();
    T().byOwner.clear();
    T().cancelled = 0;
    T().tickDepth = 0;
}

}  // namespace engine
