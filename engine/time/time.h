#pragma once

#include <cstdint>
#include <memory>

#include "engine/time/clock.h"

namespace engine {

// Frame time, main thread only. The frame loop calls BeginFrame() once at the start of each
// frame; between two calls every reader sees the same values.
class Time {
public:
    // Seconds of the last frame, scaled by timeScale and capped at maximumDeltaTime.
    static float deltaTime();
    // Seconds of the last frame as the clock measured them.
    static float unscaledDeltaTime();
    // Sum of the scaled deltas since Reset.
    static double time();
    // Clock seconds from Reset to the start of this frame.
    static double unscaledTime();
    // Clock seconds from Reset to now (not frozen within a frame).
    static double realtimeSinceStartup();
    // Frames begun since Reset; 0 before the first BeginFrame.
    static int64_t frameCount();

    static float timeScale();
    static void SetTimeScale(float scale);  // negative values are treated as 0

    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    // Fixed steps: fixedStepsThisFrame() steps of fixedDeltaTime are due in this frame.
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static int fixedStepsThisFrame();

    static void BeginFrame();

    // Replaces the clock and restarts all counters from its current reading.
    static void SetClock(std::shared_ptr<Clock> clock);
    static Clock& GetClock();
    // Installs a FakeClock starting at 0 and returns it (valid until the clock is replaced);
    // headless runs advance it 1/60 s a frame.
    static FakeClock& UseFakeClock();
    // Counters back to zero, time scale 1, same clock.
    static void Reset();
};

}  // namespace engine
