#pragma once
// A monotonic stopwatch that accumulates elapsed time while running.
#include <chrono>
#include <cstdint>

namespace sol {

class KPStopwatch {
public:
    void Start();
    void Stop();
    void Reset();    // stops and sets to zero
    void Restart();  // sets to zero and runs
    bool IsRunning() const { return running_; }
    std::chrono::nanoseconds Elapsed() const;
    int64_t ElapsedMilliseconds() const;

private:
    std::chrono::nanoseconds accumulated_{0};
    std::chrono::nanoseconds startedAt_{0};
    bool running_ = false;
};

}  // namespace sol
