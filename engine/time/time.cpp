#include "engine/time/time.h"

#include "engine/core/process_state.h"

#include <algorithm>

namespace engine {
namespace {

struct TimeState {
    std::shared_ptr<Clock> clock = std::make_shared<RealClock>();
    double startReading = clock->Now();
    double lastReading = startReading;
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    double time = 0.0;
    double unscaledTime = 0.0;
    int64_t frameCount = 0;
    float timeScale = 1.f;
    float maximumDeltaTime = 1.f / 3.f;
    float fixedDeltaTime = 0.02f;
    double fixedAccumulator = 0.0;
    int fixedSteps = 0;
};

TimeState& S() {
    static TimeState state;
    // The clock stays across resets (the application installs it); counters and scales go back.
    static const ProcessState::Kept kept("engine::Time", [] { Time::Reset(); });
    return state;
}

void RestartCounters(TimeState& s) {
    s.startReading = s.clock->Now();
    s.lastReading = s.startReading;
    s.deltaTime = s.unscaledDeltaTime = 0.f;
    s.time = s.unscaledTime = 0.0;
    s.frameCount = 0;
    s.fixedAccumulator = 0.0;
    s.fixedSteps = 0;
}

}  // namespace

float Time::deltaTime() { return S().deltaTime; }
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
double Time::time() { return S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
double Time::realtimeSinceStartup() { return S().clock->Now() - S().startReading; }
int64_t Time::frameCount() { return S().frameCount; }
float Time::timeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) { S().timeScale = std::max(0.f, scale); }
float Time::maximumDeltaTime() { return S().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { S().maximumDeltaTime = std::max(0.f, seconds); }
float Time::fixedDeltaTime() { return S().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // A zero step would make the fixed-step loop spin forever.
    S().fixedDeltaTime = std::max(0.0001f, seconds);
}
int Time::fixedStepsThisFrame() { return S().fixedSteps; }

void Time::BeginFrame() {
    TimeState& s = S();
    double now = s.clock->Now();
    // A clock that steps backwards (replaced, or a broken source) must not yield negative deltas.
    double raw = std::max(0.0, now - s.lastReading);
    s.lastReading = std::max(now, s.lastReading);
    ++s.frameCount;
    s.unscaledDeltaTime = static_cast<float>(raw);
    s.unscaledTime += raw;
    // The cap keeps a long stall (debugger, background) from jumping animations to their end.
    double scaled = std::min(raw, static_cast<double>(s.maximumDeltaTime)) * s.timeScale;
    s.deltaTime = static_cast<float>(scaled);
    s.time += scaled;

    s.fixedAccumulator += scaled;
    s.fixedSteps = 0;
    const double step = s.fixedDeltaTime;
    // Small tolerance so that 1/60 s frames against a 1/60 s step do not drift by one.
    while (s.fixedAccumulator + 1e-9 >= step) {
        s.fixedAccumulator -= step;
        ++s.fixedSteps;
    }
    if (s.fixedAccumulator < 0) s.fixedAccumulator = 0;
}

void Time::SetClock(std::shared_ptr<Clock> clock) {
    TimeState& s = S();
    s.clock = clock ? std::move(clock) : std::make_shared<RealClock>();
    RestartCounters(s);
}

Clock& Time::GetClock() { return *S().clock; }

FakeClock& Time::UseFakeClock() {
    auto fake = std::make_shared<FakeClock>(0.0);
    FakeClock& ref = *fake;
    SetClock(std::move(fake));
    return ref;
}

void Time::Reset() {
    TimeState& s = S();
    s.timeScale = 1.f;
    s.maximumDeltaTime = 1.f / 3.f;
    s.fixedDeltaTime = 0.02f;
    RestartCounters(s);
}

}  // namespace engine
