#pragma once

namespace engine {

// Monotonic seconds. The frame loop reads time only through a Clock so tests can drive it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double Now() const = 0;
};

class RealClock final : public Clock {
public:
    double Now() const override;
};

// Advanced by hand: headless runs step it 1/60 s per frame.
class FakeClock final : public Clock {
public:
    explicit FakeClock(double start = 0.0) : now_(start) {}
    double Now() const override { return now_; }
    void Advance(double seconds) { now_ += seconds; }
    void Set(double seconds) { now_ = seconds; }

private:
    double now_;
};

}  // namespace engine
