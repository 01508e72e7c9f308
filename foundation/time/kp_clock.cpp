#include "foundation/time/kp_clock.h"

#include <mutex>

namespace sol {
namespace {

std::mutex g_mutex;
KPClock::WallSource g_wall;
KPClock::MonotonicSource g_monotonic;

}  // namespace

std::chrono::system_clock::time_point KPClock::WallNow() {
    {
        std::lock_guard lock(g_mutex);
        if (g_wall) return g_wall();
    }
    return std::chrono::system_clock::now();
}

std::chrono::nanoseconds KPClock::MonotonicNow() {
    {
        std::lock_guard lock(g_mutex);
        if (g_monotonic) return g_monotonic();
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
}

void KPClock::SetWallSourceForTests(WallSource source) {
    std::lock_guard lock(g_mutex);
    g_wall = std::move(source);
}

void KPClock::SetMonotonicSourceForTests(MonotonicSource source) {
    std::lock_guard lock(g_mutex);
    g_monotonic = std::move(source);
}

}  // namespace sol
