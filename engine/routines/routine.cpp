/*
 * Runs coroutines frame by frame for their owners. Start runs a routine up to its first wait, and
 * Tick later resumes the innermost frame of each routine whose wait is over. An awaited
 * sub-routine becomes a child frame that hands control straight back to its parent when it ends.
 * Entries are stopped by handle or by owner, but a frame is destroyed only when none of its code
 * is on the call stack, and finished entries are swept outside ticks. All of it shares one
 * unlocked state, so the calls belong on a single thread.
 */
#include "engine/routines/routine.h"

#include "engine/core/process_state.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {

// ---- coroutine plumbing ----------------------------------------------------------------------

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    p.done = true;
    // Control passes directly to the waiting parent within the same resume call. An outermost
    // routine has no parent, and the no-op handle returns control to Resume. The finished frame
    // stays suspended until someone destroys it.
    if (p.parent) return p.parent;
    return std::noop_coroutine();
}

Routine::promise_type::~promise_type() {
    // Destroying the outermost frame thus takes down the whole chain of sub-routines under it.
    if (child) child.destroy();
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::NextFrame;
    // The frame in which a wait began is recorded for every kind except a child, so that
    // WaitIsOver can refuse to end it in that same frame.
    waitFrame = Time::frameCount();
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitSeconds w) {
    wait = WaitKind::ScaledUntil;
    waitFrame = Time::frameCount();
    waitUntil = Time::time() + w.seconds;
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitSecondsRealtime w) {
    wait = WaitKind::RealtimeUntil;
    waitFrame = Time::frameCount();
    waitUntil = Time::unscaledTime() + w.seconds;
    return {false};
}

Routine::promise_type::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    // Takes ownership of the raw pointer first, so the function is freed even if the predicate
    // throws. An empty predicate, or one that already holds, goes on without suspending.
    std::unique_ptr<std::function<bool()>> owned(w.predicate);
    if (!owned || !*owned || (*owned)()) return {true};
    wait = WaitKind::Predicate;
    waitFrame = Time::frameCount();
    predicate = std::move(*owned);
    return {false};
}

Routine::promise_type::ChildAwaiter Routine::promise_type::await_transform(Routine&& sub) {
    // Release hands the sub-routine's frame to the awaiter, which must destroy it from now on.
    return ChildAwaiter{this, sub.Release()};
}

std::coroutine_handle<> Routine::promise_type::ChildAwaiter::await_suspend(Handle parent) noexcept {
    // Ownership moves from the awaiter to the parent's promise, so stopping the parent midway also
    // destroys the child. Returning the child's handle starts it at once, in the same frame.
    self->child = child;
    self->wait = WaitKind::Child;
    child.promise().parent = parent;
    child = {};
    return self->child;
}

void Routine::promise_type::ChildAwaiter::await_resume() {
    // Reached either without suspending (no child, or already finished) or when the child ended.
    Handle finished = self->child ? self->child : child;
    self->child = {};
    child = {};
    self->wait = WaitKind::None;
    if (!finished) return;
    // The error is copied out before the frame that holds it is destroyed, then thrown inside the
    // parent, which may catch it like one from an ordinary call.
    std::exception_ptr err = finished.promise().error;
    finished.destroy();
    if (err) std::rethrow_exception(err);
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

// ---- runner ----------------------------------------------------------------------------------

namespace {

// Forgives rounding in summed frame times: a wait until 2.5 is over at 2.4999995.
constexpr double kTimeEpsilon = 1e-6;

struct Entry {
    RoutineHandle id = 0;
    OwnerId owner = nullptr;
    Routine::Handle handle;
    bool stopped = false;
    int running = 0;  // > 0 while its code is on the call stack
};

struct RunnerState {
    std::vector<std::unique_ptr<Entry>> entries;
    // Live entries by id and by owner, so stopping one owner's routines does not scan them all.
    std::unordered_map<RoutineHandle, Entry*> byId;
    std::unordered_map<OwnerId, std::vector<RoutineHandle>> byOwner;
    // Only decides when a sweep is worth its cost; Compact counts it anew after each one.
    size_t finished = 0;  // entries without a frame, waiting for the next compaction
    // Ids begin at 1 because 0 means no routine. They are never reused, so an old handle cannot
    // reach a newer routine.
    RoutineHandle nextId = 1;
    // While above zero, Compact removes nothing, which keeps Tick's indices and the Entry pointers
    // in use valid.
    int tickDepth = 0;
    int listenerId = 0;

    RunnerState() {
        listenerId = AddOwnerDestroyedListener([](OwnerId owner) { Routines::StopAll(owner); });
    }
};

RunnerState& R() {
    static RunnerState state;
    static const ProcessState::Kept kept("engine::Routines", [] { Routines::ResetForTests(); });
    return state;
}

void Unindex(RunnerState& r, Entry& e) {
    // The id can be erased only once, so a second call does not count the entry as finished twice.
    if (r.byId.erase(e.id) == 0) return;
    ++r.finished;
    // StopAll may already have taken the owner's list out, so a missing list or id is normal here.
    // The last element fills the gap, as order does not matter.
    if (auto owned = r.byOwner.find(e.owner); owned != r.byOwner.end()) {
        auto& list = owned->second;
        if (auto pos = std::find(list.begin(), list.end(), e.id); pos != list.end()) {
            *pos = list.back();
            list.pop_back();
        }
        if (list.empty()) r.byOwner.erase(owned);
    }
}

void DestroyEntry(Entry& e) {
    if (e.handle) {
        Unindex(R(), e);
        // The entry is unindexed and emptied before the frame goes, because destructors in the
        // frame may call back into Routines and must find it already ended.
        Routine::Handle h = std::exchange(e.handle, {});
        h.destroy();
    }
}

// Sweeps finished entries once they are a good share of all, so a stop costs what it stops.
void Compact(RunnerState& r, bool always = false) {
    if (r.tickDepth > 0 || r.finished == 0) return;
    // With 100 entries the sweep waits for 82 finished ones (164 against 164). Below 64 entries
    // the condition cannot be met, so the sweep at the end of Tick does the work.
    if (!always && r.finished * 2 < r.entries.size() + 64) return;
    auto& v = r.entries;
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& e) { return !e->handle && e->running == 0; }),
            v.end());
    r.finished = 0;
    for (auto& e : v) r.finished += e->handle ? 0 : 1;
}

Entry* Find(RoutineHandle id) {
    auto it = R().byId.find(id);
    if (it == R().byId.end()) return nullptr;
    Entry* e = it->second;
    // An entry that was stopped while running still has its frame, but counts as gone to callers.
    return e->handle && !e->stopped ? e : nullptr;
}

bool WaitIsOver(const Routine::promise_type& p) {
    if (p.wait == Routine::WaitKind::None) return true;
    // Every timed or predicate wait lasts at least until the next frame: one begun in frame 10 is
    // first checked in frame 11, even for zero seconds.
    if (Time::frameCount() <= p.waitFrame) return false;
    switch (p.wait) {
        case Routine::WaitKind::NextFrame:
            return true;
        case Routine::WaitKind::ScaledUntil:
            return Time::time() + kTimeEpsilon >= p.waitUntil;
        case Routine::WaitKind::RealtimeUntil:
            return Time::unscaledTime() + kTimeEpsilon >= p.waitUntil;
        case Routine::WaitKind::Predicate:
            return !p.predicate || p.predicate();
        default:
            return false;
    }
}

// Resumes `target` (the innermost frame of e's stack) and settles the entry afterwards.
void Resume(Entry* e, Routine::Handle target) {
    // Marks the entry as on the call stack. A routine that stops itself or its owner is then only
    // flagged, and its frame is destroyed below once resume has returned.
    ++e->running;
    ++R().tickDepth;
    target.promise().wait = Routine::WaitKind::None;
    target.promise().predicate = nullptr;
    target.resume();
    --R().tickDepth;
    --e->running;
    if (!e->handle) return;
    if (e->handle.done()) {
        // An error in a sub-routine reaches this point only if no parent caught it on the way up.
        if (std::exception_ptr err = e->handle.promise().error) {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                LogError(std::string("routine ended by an exception: ") + ex.what());
            } catch (...) {
                LogError("routine ended by an unknown exception");
            }
        }
        DestroyEntry(*e);
    } else if (e->stopped && e->running == 0) {
        DestroyEntry(*e);
    }
}

void StopEntry(Entry& e) {
    e.stopped = true;
    if (e.running == 0) DestroyEntry(e);
}

}  // namespace

RoutineHandle Routines::Start(OwnerId owner, Routine routine) {
    RunnerState& r = R();
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = r.nextId++;
    entry->owner = owner;
    entry->handle = h;
    Entry* e = entry.get();
    // Stored and indexed before its first step, so the routine can already be found and stopped
    // from within that step.
    r.entries.push_back(std::move(entry));
    r.byId.emplace(e->id, e);
    r.byOwner[owner].push_back(e->id);
    Resume(e, h);
    // A routine that ended or was stopped during its first step yields 0, as there is nothing left
    // to refer to.
    RoutineHandle id = e->handle ? e->id : 0;
    Compact(r);
    return id;
}

void Routines::Stop(RoutineHandle handle) {
    if (Entry* e = Find(handle)) StopEntry(*e);
    Compact(R());
}

void Routines::StopAll(OwnerId owner) {
    RunnerState& r = R();
    auto owned = r.byOwner.find(owner);
    if (owned == r.byOwner.end()) return;
    // Taken out first: destroying a frame may run destructors that start or stop routines.
    const std::vector<RoutineHandle> ids = std::move(owned->second);
    r.byOwner.erase(owned);
    for (RoutineHandle id : ids)
        if (Entry* e = Find(id)) StopEntry(*e);
    Compact(r);
}

void Routines::StopAllRoutines() {
    RunnerState& r = R();
    // Walks by index and rereads the size, since destroying a frame may start routines and grow
    // the vector. Those are stopped too.
    for (size_t i = 0; i < r.entries.size(); ++i) {
        Entry& e = *r.entries[i];
        if (e.handle && !e.stopped) StopEntry(e);
    }
    Compact(r);
}

bool Routines::IsRunning(RoutineHandle handle) { return handle != 0 && Find(handle) != nullptr; }

int Routines::Count() {
    int n = 0;
    for (auto& e : R().entries) n += (e->handle && !e->stopped) ? 1 : 0;
    return n;
}

int Routines::CountOf(OwnerId owner) {
    auto owned = R().byOwner.find(owner);
    if (owned == R().byOwner.end()) return 0;
    int n = 0;
    for (RoutineHandle id : owned->second) n += Find(id) ? 1 : 0;
    return n;
}

void Routines::Tick() {
    RunnerState& r = R();
    ++r.tickDepth;
    // Routines started during this tick already ran their first step; they wait for the next one.
    const size_t count = r.entries.size();
    for (size_t i = 0; i < count; ++i) {
        // Fetched anew on each pass: a resumed routine may start others and reallocate the vector,
        // but the Entry itself stays where it is.
        Entry* e = r.entries[i].get();
        // A routine whose code is calling Tick must be skipped, as resuming a coroutine that is
        // not suspended is undefined.
        if (!e->handle || e->stopped || e->running > 0) continue;
        // The walk goes down to the deepest unfinished child. Its parents are waiting for it and
        // continue by themselves when it ends.
        Routine::Handle inner = e->handle;
        while (inner.promise().child && !inner.promise().child.done()) inner = inner.promise().child;
        bool over = false;
        try {
            over = WaitIsOver(inner.promise());
        } catch (const std::exception& ex) {
            LogError(std::string("routine stopped: its wait condition threw: ") + ex.what());
            // A throwing condition ends only its own routine; the others still get their turn.
            StopEntry(*e);
            continue;
        } catch (...) {
            LogError("routine stopped: its wait condition threw");
            StopEntry(*e);
            continue;
        }
        if (over) Resume(e, inner);
    }
    --r.tickDepth;
    // Sweeps whatever the share of finished entries, though a Tick nested in another still leaves
    // it to the outer one.
    Compact(r, true);
}

void Routines::ResetForTests() {
    // Frames are destroyed first, while the indexes are intact, because their destructors may
    // still use them. nextId is left alone, so handles from before the reset stay unknown.
    StopAllRoutines();
    R().entries.clear();
    R().byId.clear();
    R().byOwner.clear();
    R().finished = 0;
}

}  // namespace engine
