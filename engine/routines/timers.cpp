#include "engine/routines/timers.h"

#include "engine/core/process_state.h"

#include <algorithm>
#include <string>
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
  std::vector<TimerEntry> timers;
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
  TimerEntry e;
  e.id = t.nextId++;
  e.owner = owner;
  e.kind = kind;
  e.due = Now(kind) + std::max(0.0, firstDelay);
  e.interval = interval;
  e.createdFrame = Time::frameCount();
  e.callback = std::move(cb);
  t.timers.push_back(std::move(e));
  return t.timers.back().id;
}

void Compact(TimerState& t) {
  if (t.tickDepth > 0) return;
  auto& v = t.timers;
  v.erase(std::remove_if(v.begin(), v.end(), [](const TimerEntry& e) { return e.cancelled; }), v.end());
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
  for (auto& e : T().timers)
    if (e.id == id) e.cancelled = true;
  Compact(T());
}

void Timers::CancelAll(OwnerId owner) {
  for (auto& e : T().timers)
    if (e.owner == owner) e.cancelled = true;
  Compact(T());
}

void Timers::CancelEverything() {
  for (auto& e : T().timers) e.cancelled = true;
  Compact(T());
}

bool Timers::IsActive(TimerId id) {
  for (auto& e : T().timers)
    if (e.id == id) return !e.cancelled;
  return false;
}

int Timers::Count() {
  int n = 0;
  for (auto& e : T().timers) n += e.cancelled ? 0 : 1;
  return n;
}

void Timers::Tick() {
  TimerState& t = T();
  ++t.tickDepth;
  const int64_t frame = Time::frameCount();
  // Index loop with a fixed end: callbacks may add timers (they wait for the next frame) and
  // growing the vector moves its elements, so no reference is held across a callback.
  const size_t count = t.timers.size();
  for (size_t i = 0; i < count; ++i) {
    if (t.timers[i].cancelled || t.timers[i].createdFrame >= frame) continue;
    const double now = Now(t.timers[i].kind);
    if (now + kTimeEpsilon < t.timers[i].due) continue;
    std::function<void()> cb;
    if (t.timers[i].interval > 0) {
      TimerEntry& e = t.timers[i];
      e.due += e.interval;
      if (e.due + kTimeEpsilon <= now) e.due = now + e.interval;
      cb = e.callback;  // copy: the callback may cancel its own timer
    } else {
      t.timers[i].cancelled = true;
      cb = std::move(t.timers[i].callback);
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
  Compact(t);
}

void Timers::ResetForTests() {
  T().timers.clear();
  T().tickDepth = 0;
}

}  // namespace engine
