/*
 * Holds time as a finished total plus, while running, the span since the last start, both taken
 * from KPClock's monotonic reading.
 */
#include "foundation/time/kp_stopwatch.h"

#include "foundation/time/kp_clock.h"

namespace sol {

void KPStopwatch::Start() {
    // Moving the start point of a running watch would lose the span so far.
    if (running_) return;
    startedAt_ = KPClock::MonotonicNow();
    running_ = true;
}

void KPStopwatch::Stop() {
    if (!running_) return;
    accumulated_ += KPClock::MonotonicNow() - startedAt_;
    running_ = false;
}

void KPStopwatch::Reset() {
    accumulated_ = std::chrono::nanoseconds{0};
    running_ = false;
}

void KPStopwatch::Restart() {
    accumulated_ = std::chrono::nanoseconds{0};
    startedAt_ = KPClock::MonotonicNow();
    running_ = true;
}

std::chrono::nanoseconds KPStopwatch::Elapsed() const {
    if (!running_) return accumulated_;
    return accumulated_ + (KPClock::MonotonicNow() - startedAt_);
}

int64_t KPStopwatch::ElapsedMilliseconds() const {
    // Fractions are dropped, so 1.9 ms reads as 1.
    return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
}

}  // namespace sol
