/*
 * Answers both clocks through replaceable functions held in process state, so a source set once
 * serves later calls until it is replaced or reset. Neither setter leaves an empty function
 * behind.
 */
#include "core/services/core_clock.h"

#include "engine/core/process_state.h"

#include <chrono>

namespace sol {
namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEpochDeltaSeconds = 11644473600LL;

int64_t SystemFileTime() {
    using namespace std::chrono;
    const auto ticks = duration_cast<duration<int64_t, std::ratio<1, 10000000>>>(
                           system_clock::now().time_since_epoch())
                           .count();
    // The offset is added in the same 100 ns ticks: at 1970-01-01 the count is 0 and the result is
    // 116444736000000000.
    return ticks + kEpochDeltaSeconds * 10000000LL;
}

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct ClockSources {
    std::function<int64_t()> utc = SystemFileTime;
    std::function<double()> mono = SteadySeconds;
};
std::function<int64_t()>& Utc() { return engine::ProcessState::Get<ClockSources>().utc; }
std::function<double()>& Mono() { return engine::ProcessState::Get<ClockSources>().mono; }

}  // namespace

int64_t CoreClock::UtcNowFileTime() { return Utc()(); }
double CoreClock::MonotonicSeconds() { return Mono()(); }
// An empty function brings the real clock back; stored as it is, it would make the next read throw
// std::bad_function_call.
void CoreClock::SetUtcSource(std::function<int64_t()> s) { Utc() = s ? std::move(s) : SystemFileTime; }
void CoreClock::SetMonotonicSource(std::function<double()> s) { Mono() = s ? std::move(s) : SteadySeconds; }
void CoreClock::ResetForTests() { engine::ProcessState::Reset<ClockSources>(); }

}  // namespace sol
