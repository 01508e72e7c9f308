/*
 * Stores tweens and sequences as nodes behind integer ids and moves them along each frame. Tick
 * adds the frame time to each top-level node and passes its local time to GotoNode, which either
 * writes eased values or drives a sequence's items, which may be sequences themselves. Callbacks
 * can kill or create tweens at any point, so killing only marks a node, and code that has run a
 * callback looks the node up again by id. Compact frees marked nodes once no DepthGuard is alive.
 * Handles hold just an id, so they can outlive their node.
 */
#include "engine/tween/tween.h"

#include "engine/core/process_state.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/time/time.h"

namespace engine {
namespace {

// Tolerance for times in seconds and for loop fractions near 0 and 1. An end at 1.0 counts as
// reached at 0.9999995.
constexpr double kEps = 1e-6;
// Span of an endless tween. CompleteNow gives such a tween a finite loop count before it asks for
// the span.
constexpr double kInfinite = std::numeric_limits<double>::infinity();
// Bounds the loop-catching work of one frame for very short looping sequences.
constexpr int kMaxLoopsPerFrame = 1000;

// One tween or sequence; isSequence decides which group of fields is used. Nodes refer to each
// other by id, not by pointer, so a freed child is simply not found.
struct Node {
    TweenId id = 0;
    OwnerId owner = nullptr;
    bool isSequence = false;

    // Tweener
    int dims = 1;
    float from[2] = {0, 0};
    float to[2] = {0, 0};
    // Sources for the start values of the pointer forms. A null entry is read as 0.
    float* ptr[2] = {nullptr, nullptr};
    // False only for pointer forms until ApplyFraction has read the start values.
    bool fromCaptured = true;
    std::function<void(const float*)> apply;
    double duration = 0;

    // Both
    double delay = 0;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool unscaled = false;
    std::function<void()> onComplete;

    // Sequence
    struct Item {
        // Seconds from the start of a loop; the items stay sorted by this.
        double at = 0;
        // 0 marks a callback item, which Find never resolves to a node.
        TweenId child = 0;
        std::function<void()> callback;
    };
    std::vector<Item> items;
    // Length of one loop. Adding items or intervals can only extend it.
    double seqEnd = 0;
    int seqLoop = 0;
    // Local time reached by the previous pass. At -1 a callback placed at 0 still counts as ahead,
    // so it fires in the first pass of a loop.
    double seqPrev = -1;

    // Run state
    TweenId parent = 0;
    // Compared with the current frame in Tick, to decide whether the first tick adds time.
    int64_t createdFrame = 0;
    bool started = false;
    // Total time since the start, delay and past loops included. Only top-level nodes advance it;
    // a nested one gets its time from its sequence.
    double elapsed = 0;
    bool finished = false;  // reached its end (inside a sequence: until the sequence restarts)
    bool killed = false;
};

struct TweenState {
    // The unique_ptr keeps each Node at a fixed address, so a Node reference survives a rehash
    // caused by tweens made in a callback.
    std::unordered_map<TweenId, std::unique_ptr<Node>> nodes;
    std::vector<TweenId> order;  // top-level, in creation order; may hold ids of dead or nested tweens
    // Ids by owner, so killing what one owner holds does not scan every tween.
    std::unordered_map<OwnerId, std::vector<TweenId>> byOwner;
    std::vector<TweenId> killed;  // marked, still in `nodes` until the next compaction
    TweenId nextId = 1;
    // Number of live DepthGuards. Above 0, some caller may still hold a Node reference and nothing
    // may be freed.
    int depth = 0;

    TweenState() {
        // Tweens of a destroyed owner are dropped without completing, so their on-complete
        // callbacks do not run.
        AddOwnerDestroyedListener([](OwnerId owner) { Tweens::KillAll(owner, false); });
    }
};

TweenState& S() {
    static TweenState state;
    static const ProcessState::Kept kept("engine::Tweens", [] { Tweens::ResetForTests(); });
    return state;
}

// Holds off Compact for its scope. The destructor lowers the count even when an exception leaves
// the scope.
struct DepthGuard {
    DepthGuard() { ++S().depth; }
    ~DepthGuard() { --S().depth; }
};

// Returns null for id 0, for unknown ids and for nodes marked killed, so a killed tween looks gone
// before its memory is freed.
Node* Find(TweenId id) {
    if (id == 0) return nullptr;
    auto it = S().nodes.find(id);
    if (it == S().nodes.end() || it->second->killed) return nullptr;
    return it->second.get();
}

double OneLoop(const Node& n) { return n.isSequence ? n.seqEnd : n.duration; }

// Local time at which all loops are over. The delay counts once: delay 0.5, duration 1 and 3 loops
// give 3.5.
double Span(const Node& n) {
    if (n.loops < 0) return kInfinite;
    return n.delay + OneLoop(n) * n.loops;
}

// Span used to place a tween in a sequence: an endless child counts one loop.
double PlacementSpan(const Node& n) { return n.delay + OneLoop(n) * std::max(1, n.loops); }

// Logs what a callback throws instead of passing it on, so one failing callback does not stop the
// remaining tweens. Target setters do not go through here; Tick catches their standard exceptions.
void SafeCall(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& ex) {
        LogError(std::string("tween ") + what + " threw: " + ex.what());
    } catch (...) {
        LogError(std::string("tween ") + what + " threw an unknown exception");
    }
}

// Writes the value for a loop fraction. Pointer forms read their start here, on the first call,
// which GotoTweener makes only once the delay is over.
void ApplyFraction(Node& n, float frac) {
    if (!n.fromCaptured) {
        for (int i = 0; i < n.dims; ++i) n.from[i] = n.ptr[i] ? *n.ptr[i] : 0.f;
        n.fromCaptured = true;
    }
    float p = EaseValue(n.ease, frac);
    float v[2];
    for (int i = 0; i < n.dims; ++i) {
        // Exact end points: from + (to - from) * 1 is not always `to` in floating point.
        if (p == 1.f) v[i] = n.to[i];
        else if (p == 0.f) v[i] = n.from[i];
        else v[i] = n.from[i] + (n.to[i] - n.from[i]) * p;
    }
    if (n.apply) n.apply(v);
}

bool GotoNode(Node& n, double t);

// Returns true when the tweener has reached its end at local time t.
bool GotoTweener(Node& n, double t) {
    // Nothing is applied during the delay, so the target keeps its value until then.
    if (t + kEps < n.delay) return false;
    double u = std::max(0.0, t - n.delay);
    const double d = n.duration;
    int64_t loopIndex = 0;
    double frac = 1.0;
    bool done = false;
    if (d <= 0) {
        // With no duration the end value is shown at once. An endless tween of this kind never
        // reports done and applies the same value each tick.
        loopIndex = n.loops > 0 ? n.loops - 1 : 0;
        done = n.loops >= 0;
    } else if (n.loops >= 0 && u + kEps >= d * n.loops) {
        // Pins the result to the end of the last loop, however far t has run past it.
        loopIndex = std::max(0, n.loops - 1);
        done = true;
    } else {
        // Snap to a loop boundary that float accumulation of frame times just missed.
        loopIndex = static_cast<int64_t>(std::floor((u + kEps) / d));
        // Position within the current loop. With duration 0.5, delay 0.2 and t = 0.8, u is 0.6,
        // the loop index 1 and the fraction 0.2; Yoyo turns that into 0.8.
        frac = (u - static_cast<double>(loopIndex) * d) / d;
        if (frac < kEps) frac = 0.0;
        else if (frac > 1.0 - kEps) frac = 1.0;
    }
    float f = static_cast<float>(std::clamp(frac, 0.0, 1.0));
    // Odd loops run backwards, so a Yoyo tween with 2 loops ends on its start value.
    if (n.loopType == LoopType::Yoyo && (loopIndex % 2) == 1) f = 1.f - f;
    ApplyFraction(n, f);
    return done;
}

// Prepares a node and its nested children for another pass of the parent. fromCaptured stays set,
// so a pointer form replays from the start it read first, not from where the target stands now.
void ResetForRestart(Node& n) {
    n.finished = false;
    if (n.isSequence) {
        n.seqLoop = 0;
        n.seqPrev = -1;
        for (auto& it : n.items)
            if (Node* c = Find(it.child)) ResetForRestart(*c);
    }
}

// Brings the items of one loop from local time `prev` to `now`. Returns false if the sequence
// was killed by one of its callbacks.
bool RunItems(Node& s, double prev, double now) {
    const TweenId sid = s.id;
    // Walks by index because a callback may add items and reallocate the vector. For the same
    // reason `item` is not used after a callback has run.
    for (size_t i = 0; i < s.items.size(); ++i) {
        Node::Item& item = s.items[i];
        if (item.callback) {
            // Fires only when this pass crosses the item's time: moving from 0.4 to 0.6 runs a
            // callback at 0.5, and the next pass from 0.6 does not.
            if (item.at > prev + kEps * 0.5 && item.at <= now + kEps) {
                auto cb = item.callback;  // the callback may grow or kill the sequence
                SafeCall(cb, "callback");
                if (!Find(sid)) return false;
            }
            continue;
        }
        Node* c = Find(item.child);
        // A finished child is left alone until the sequence restarts, so its on-complete runs once
        // per loop and its end value is not written again.
        if (!c || c->finished) continue;
        double local = now - item.at;
        // The child's place in the sequence has not come yet.
        if (local + kEps < 0) continue;
        if (GotoNode(*c, local)) {
            c->finished = true;
            auto cb = c->onComplete;
            SafeCall(cb, "on-complete");
        }
        if (!Find(sid)) return false;
    }
    return true;
}

// Plays as many loops as t covers and returns true once the last one has ended. With a length of
// 2, 3 loops and t = 5, it runs loops 0 and 1 to their end, resets the children after each, then
// brings loop 2 to local time 1 and returns false.
bool GotoSequence(Node& s, double t) {
    if (t + kEps < s.delay) return false;
    const double u = std::max(0.0, t - s.delay);
    const double len = s.seqEnd;
    const TweenId sid = s.id;
    for (int guard = 0; guard < kMaxLoopsPerFrame; ++guard) {
        Node* self = Find(sid);
        if (!self) return false;
        const bool lastLoop = self->loops >= 0 && self->seqLoop >= self->loops - 1;
        const double local = u - static_cast<double>(self->seqLoop) * len;
        // A sequence of zero length skips this branch and runs its items straight to the end.
        if (len > 0 && local + kEps < len) {
            if (!RunItems(*self, self->seqPrev, local)) return false;
            if (Node* again = Find(sid)) again->seqPrev = local;
            return false;
        }
        // Runs the rest of the loop up to its exact end before any restart, so a long frame skips
        // no callback or end value.
        if (!RunItems(*self, self->seqPrev, len)) return false;
        self = Find(sid);
        if (!self) return false;
        if (lastLoop) return true;
        ++self->seqLoop;
        self->seqPrev = -1;
        for (auto& it : self->items)
            if (Node* c = Find(it.child)) ResetForRestart(*c);
    }
    // The loop limit was hit. seqLoop keeps its progress, so the next tick carries on from there.
    return false;
}

bool GotoNode(Node& n, double t) { return n.isSequence ? GotoSequence(n, t) : GotoTweener(n, t); }

// Hides the node and its nested children from Find and queues them for Compact. The node must not
// be marked already; callers get it through Find, which ensures that.
void MarkKilled(Node& n) {
    n.killed = true;
    S().killed.push_back(n.id);
    if (n.isSequence)
        for (auto& it : n.items)
            if (Node* c = Find(it.child)) MarkKilled(*c);
}

// Drops ids that are freed or have moved into a sequence, and keeps creation order for the rest.
void CompactOrder(TweenState& s) {
    std::erase_if(s.order, [&](TweenId id) {
        auto it = s.nodes.find(id);
        return it == s.nodes.end() || it->second->parent != 0;
    });
}

// Frees what was killed. Costs what was killed, not what lives; the top-level order is swept only
// once mostly stale (the tick skips stale ids meanwhile).
void Compact() {
    TweenState& s = S();
    // An outer Tick or kill is still running and may hold references; its own Compact call does
    // the work later.
    if (s.depth > 0) return;
    for (TweenId id : s.killed) {
        auto it = s.nodes.find(id);
        if (it == s.nodes.end()) continue;
        // KillAll may already have removed this owner's list, so neither the list nor the id in it
        // is taken for granted.
        if (auto owned = s.byOwner.find(it->second->owner); owned != s.byOwner.end()) {
            auto& ids = owned->second;
            if (auto pos = std::find(ids.begin(), ids.end(), id); pos != ids.end()) {
                *pos = ids.back();
                // Swapping with the last id avoids shifting but loses creation order, which is why
                // KillAll sorts.
                ids.pop_back();
            }
            if (ids.empty()) s.byOwner.erase(owned);
        }
        s.nodes.erase(it);
    }
    s.killed.clear();
    // With 10 nodes left, the sweep waits until the order holds more than 84 ids.
    if (s.order.size() > 2 * s.nodes.size() + 64) CompactOrder(s);
}

// Runs a top-level tween to its end: end values, remaining callbacks, on-complete.
void CompleteNow(Node& n) {
    const TweenId id = n.id;
    if (n.loops < 0) {
        // Endless: finish the loop it is in.
        double oneLoop = OneLoop(n);
        double u = std::max(0.0, n.elapsed - n.delay);
        int current = oneLoop > 0 ? static_cast<int>(std::floor(u / oneLoop)) : 0;
        // Makes the loop count finite. With loops of 2 s, no delay and 5 s elapsed, current is 2,
        // so 3 loops remain set and the tween ends at 6 s.
        n.loops = current + 1;
    }
    bool done = GotoNode(n, Span(n));
    // Callbacks run by GotoNode may have killed the tween; then its on-complete is skipped.
    Node* self = Find(id);
    if (!self) return;
    (void)done;
    auto cb = self->onComplete;
    // Marked before the callback runs, so the callback sees the tween as inactive and cannot
    // complete it a second time.
    MarkKilled(*self);
    SafeCall(cb, "on-complete");
}

// Takes ownership of the node and registers it as top-level. Ids only grow, so sorting by id gives
// creation order.
TweenId NewNode(OwnerId owner, std::unique_ptr<Node> n) {
    TweenState& s = S();
    n->id = s.nextId++;
    n->owner = owner;
    n->createdFrame = Time::frameCount();
    TweenId id = n->id;
    s.nodes.emplace(id, std::move(n));
    s.order.push_back(id);
    s.byOwner[owner].push_back(id);
    return id;
}

Tween MakeScalar(OwnerId owner, float from, float to, double duration, std::function<void(float)> setter) {
    auto n = std::make_unique<Node>();
    n->dims = 1;
    n->from[0] = from;
    n->to[0] = to;
    // A negative duration becomes 0, which ends the tween on the first tick after its delay.
    n->duration = std::max(0.0, duration);
    if (setter) n->apply = [setter = std::move(setter)](const float* v) { setter(v[0]); };
    return Tween(NewNode(owner, std::move(n)));
}

Tween MakeScalarPtr(OwnerId owner, float* target, float to, double duration) {
    auto n = std::make_unique<Node>();
    n->dims = 1;
    n->to[0] = to;
    n->ptr[0] = target;
    n->fromCaptured = false;
    n->duration = std::max(0.0, duration);
    // Keeps the raw pointer, so the target must stay valid for as long as the tween can run.
    if (target) n->apply = [target](const float* v) { *target = v[0]; };
    return Tween(NewNode(owner, std::move(n)));
}

Tween MakePair(OwnerId owner, Float2 from, Float2 to, double duration, std::function<void(Float2)> setter) {
    auto n = std::make_unique<Node>();
    n->dims = 2;
    n->from[0] = from.x;
    n->from[1] = from.y;
    n->to[0] = to.x;
    n->to[1] = to.y;
    n->duration = std::max(0.0, duration);
    if (setter) n->apply = [setter = std::move(setter)](const float* v) { setter(Float2{v[0], v[1]}); };
    return Tween(NewNode(owner, std::move(n)));
}

Tween MakePairPtr(OwnerId owner, Float2* target, Float2 to, double duration) {
    auto n = std::make_unique<Node>();
    n->dims = 2;
    n->to[0] = to.x;
    n->to[1] = to.y;
    n->ptr[0] = target ? &target->x : nullptr;
    // Both components are captured separately on the first apply, then written back together as
    // one Float2.
    n->ptr[1] = target ? &target->y : nullptr;
    n->fromCaptured = false;
    n->duration = std::max(0.0, duration);
    if (target) n->apply = [target](const float* v) { *target = Float2{v[0], v[1]}; };
    return Tween(NewNode(owner, std::move(n)));
}

// Lookup for operations that a sequence's child must not take by itself. A dead id gives null
// silently, a nested one also logs a warning.
Node* FindTopLevel(TweenId id, const char* op) {
    Node* n = Find(id);
    if (n && n->parent != 0) {
        LogWarning(std::string("tween ") + op + " ignored: the tween is inside a sequence");
        return nullptr;
    }
    return n;
}

// Adds `child` to sequence `seqId` at `at`; returns the child's placement span, or -1.
double Adopt(TweenId seqId, TweenId childId, double at) {
    Node* seq = Find(seqId);
    Node* child = Find(childId);
    if (!seq || !child || !seq->isSequence) return -1;
    if (child == seq || child->parent != 0 || seq->parent == childId) {
        LogWarning("tween not added to the sequence: it is the sequence itself or already nested");
        return -1;
    }
    child->parent = seqId;
    child->started = true;
    // Measured once, here. Changing the child's delay or loops later does not move the items
    // around it or the sequence's end.
    double span = PlacementSpan(*child);
    seq->items.push_back(Node::Item{std::max(0.0, at), childId, nullptr});
    // The stable sort keeps items with equal times in the order they were added, which is also the
    // order they run in.
    std::stable_sort(seq->items.begin(), seq->items.end(),
                     [](const Node::Item& a, const Node::Item& b) { return a.at < b.at; });
    return span;
}

}  // namespace

// ---- Tween handle ----------------------------------------------------------------------------

bool Tween::IsActive() const { return Find(id_) != nullptr; }

Tween& Tween::SetEase(Ease ease) {
    if (Node* n = Find(id_)) n->ease = ease;
    return *this;
}

Tween& Tween::SetDelay(double seconds) {
    if (Node* n = Find(id_)) n->delay = std::max(0.0, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (Node* n = Find(id_)) {
        // 0 loops is stored as 1, so a tween plays at least once.
        n->loops = loops == 0 ? 1 : loops;
        n->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
    if (Node* n = Find(id_)) n->unscaled = unscaled;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (Node* n = Find(id_)) n->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    Node* n = FindTopLevel(id_, "kill");
    if (!n) return;
    {
        // Keeps the node alive while its callbacks run. The block ends before Compact, so the
        // depth is back to its outer value by then.
        DepthGuard guard;
        if (complete) CompleteNow(*n);
        else MarkKilled(*n);
    }
    Compact();
}

double Tween::Duration() const {
    Node* n = Find(id_);
    return n ? OneLoop(*n) : 0.0;
}

// ---- Sequence --------------------------------------------------------------------------------

Sequence& Sequence::Append(Tween tween) {
    Node* seq = Find(id_);
    if (!seq) return *this;
    // The child starts at the current end. With an end of 1.5 and a child of delay 0.5 and
    // duration 1, the new end is 3.
    double at = seq->seqEnd;
    double span = Adopt(id_, tween.id(), at);
    if (span >= 0)
        if (Node* s = Find(id_)) s->seqEnd = std::max(s->seqEnd, at + span);
    return *this;
}

Sequence& Sequence::Insert(double atSeconds, Tween tween) {
    double at = std::max(0.0, atSeconds);
    double span = Adopt(id_, tween.id(), at);
    // Extends the sequence only if the child ends later: at 1 with span 0.5, an end of 3 stays 3.
    // A span of -1 means the child was refused.
    if (span >= 0)
        if (Node* s = Find(id_)) s->seqEnd = std::max(s->seqEnd, at + span);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    // Adds no item. Later appends start after the gap, and at the end it holds the loop open for
    // that long.
    if (Node* s = Find(id_)) s->seqEnd += std::max(0.0, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (Node* s = Find(id_)) return InsertCallback(s->seqEnd, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(double atSeconds, std::function<void()> callback) {
    Node* s = Find(id_);
    if (!s || !callback) return *this;
    double at = std::max(0.0, atSeconds);
    s->items.push_back(Node::Item{at, 0, std::move(callback)});
    std::stable_sort(s->items.begin(), s->items.end(),
                     [](const Node::Item& a, const Node::Item& b) { return a.at < b.at; });
    // A callback placed past the end lengthens the loop, as it would otherwise never be reached.
    s->seqEnd = std::max(s->seqEnd, at);
    return *this;
}

// ---- Tweens ----------------------------------------------------------------------------------

Tween Tweens::Value(OwnerId owner, float from, float to, double duration, std::function<void(float)> setter) {
    return MakeScalar(owner, from, to, duration, std::move(setter));
}
Tween Tweens::Value(OwnerId owner, float* target, float to, double duration) {
    return MakeScalarPtr(owner, target, to, duration);
}
Tween Tweens::Move(OwnerId owner, Float2 from, Float2 to, double duration,
                   std::function<void(Float2)> setter) {
    return MakePair(owner, from, to, duration, std::move(setter));
}
Tween Tweens::Move(OwnerId owner, Float2* target, Float2 to, double duration) {
    return MakePairPtr(owner, target, to, duration);
}
Tween Tweens::Scale(OwnerId owner, Float2 from, Float2 to, double duration,
                    std::function<void(Float2)> setter) {
    return MakePair(owner, from, to, duration, std::move(setter));
}
Tween Tweens::Scale(OwnerId owner, Float2* target, Float2 to, double duration) {
    return MakePairPtr(owner, target, to, duration);
}
Tween Tweens::Fade(OwnerId owner, float from, float to, double duration, std::function<void(float)> setter) {
    return MakeScalar(owner, from, to, duration, std::move(setter));
}
Tween Tweens::Fade(OwnerId owner, float* alpha, float to, double duration) {
    return MakeScalarPtr(owner, alpha, to, duration);
}
Tween Tweens::Rotate(OwnerId owner, float from, float to, double duration,
                     std::function<void(float)> setter) {
    return MakeScalar(owner, from, to, duration, std::move(setter));
}
Tween Tweens::Rotate(OwnerId owner, float* degrees, float to, double duration) {
    return MakeScalarPtr(owner, degrees, to, duration);
}

Sequence Tweens::NewSequence(OwnerId owner) {
    auto n = std::make_unique<Node>();
    n->isSequence = true;
    n->ease = Ease::Linear;
    return Sequence(NewNode(owner, std::move(n)));
}

int Tweens::KillAll(OwnerId owner, bool complete) {
    TweenState& s = S();
    int killed = 0;
    {
        DepthGuard guard;
        // Taken out: on-complete callbacks may make new tweens for this owner.
        std::vector<TweenId> ids;
        if (auto owned = s.byOwner.find(owner); owned != s.byOwner.end()) {
            ids = std::move(owned->second);
            s.byOwner.erase(owned);
        }
        // Sorting also makes the kill order independent of the swaps done in Compact.
        std::sort(ids.begin(), ids.end());  // creation order
        for (TweenId id : ids) {
            Node* n = Find(id);
            if (!n) continue;
            ++killed;
            if (complete && n->parent == 0) CompleteNow(*n);
            else MarkKilled(*n);  // a nested tween is skipped by its sequence from now on
        }
    }
    Compact();
    return killed;
}

int Tweens::KillEverything(bool complete) {
    TweenState& s = S();
    int killed = 0;
    {
        DepthGuard guard;
        // Works on a copy, since on-complete callbacks may create tweens; those are not in it and
        // stay alive.
        std::vector<TweenId> ids = s.order;
        for (TweenId id : ids) {
            Node* n = Find(id);
            // Nested tweens are left to their sequence, which marks them along with itself and is
            // the one counted.
            if (!n || n->parent != 0) continue;
            ++killed;
            if (complete) CompleteNow(*n);
            else MarkKilled(*n);
        }
    }
    Compact();
    return killed;
}

// Negative counts are taken as 0.
void Tweens::SetCapacity(int tweeners, int sequences) {
    const size_t total =
        static_cast<size_t>(std::max(0, tweeners)) + static_cast<size_t>(std::max(0, sequences));
    S().nodes.reserve(total);
    S().order.reserve(total);
}

int Tweens::Count() {
    int count = 0;
    // Killed nodes can still be in the map while a tick or kill is running, so they are filtered
    // out.
    for (auto& [id, n] : S().nodes) count += (!n->killed && n->parent == 0) ? 1 : 0;
    return count;
}

int Tweens::CountOf(OwnerId owner) {
    TweenState& s = S();
    auto owned = s.byOwner.find(owner);
    if (owned == s.byOwner.end()) return 0;
    int count = 0;
    // The owner's list also holds nested tweens and ids marked killed; neither is counted.
    for (TweenId id : owned->second)
        if (Node* n = Find(id)) count += n->parent == 0 ? 1 : 0;
    return count;
}

// Advances each top-level node that existed when the tick began, in creation order, then finishes
// those that reached their end. Time::BeginFrame must have set this frame's deltas before.
void Tweens::Tick() {
    TweenState& s = S();
    {
        DepthGuard guard;
        const std::vector<TweenId> ids = s.order;  // tweens made during the tick start next frame
        for (TweenId id : ids) {
            Node* n = Find(id);
            if (!n || n->parent != 0) continue;
            // A tween made earlier in this frame only shows its start now; one made in an earlier
            // frame has lived through this frame's time.
            if (n->started || n->createdFrame < Time::frameCount())
                n->elapsed += n->unscaled ? Time::unscaledDeltaTime() : Time::deltaTime();
            n->started = true;
            bool done = false;
            try {
                done = GotoNode(*n, n->elapsed);
            } catch (const std::exception& ex) {
                LogError(std::string("tween setter threw, tween killed: ") + ex.what());
                // A setter that throws would likely throw each frame, so its tween ends here,
                // without on-complete.
                if (Node* again = Find(id)) MarkKilled(*again);
                continue;
            }
            if (!done) continue;
            // The tween may have been killed by its own setter or by a sequence callback.
            Node* self = Find(id);
            if (!self) continue;
            auto cb = self->onComplete;
            MarkKilled(*self);
            SafeCall(cb, "on-complete");
        }
    }
    Compact();
    // Also removes tweens that joined a sequence, so the next tick does not copy and skip them
    // again.
    if (s.depth == 0) CompactOrder(s);
}

// Discards all nodes at once without completing them. nextId is not reset, so a handle from before
// cannot match a tween made later.
void Tweens::ResetForTests() {
    S().nodes.clear();
    S().order.clear();
    S().byOwner.clear();
    S().killed.clear();
    S().depth = 0;
}

}  // namespace engine
