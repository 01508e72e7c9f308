/*
 * Checks one-shot and repeating timers by counting their callbacks over simulated frames of 1/60
 * s. Timers belong to an owner address, through which they can be cancelled together or end when
 * the owner is reported destroyed.
 */
#include <vector>

#include "engine/core/lifetime.h"
#include "engine/routines/timers.h"
#include "frame_fixture.h"

using namespace engine;

namespace {
class TimerTest : public FrameTest {
protected:
    int owner_ = 0;
    const void* owner() const { return &owner_; }
};
}  // namespace

TEST_F(TimerTest, OneShotFiresOnceInTheFrameItIsDue) {
    int fired = 0, frame = 0, firedAt = -1;
    Timers::After(owner(), 0.5, [&] {
        ++fired;
        firedAt = frame;
    });
    // The callback reads this counter; 0.5 s is 30 frames.
    for (frame = 1; frame <= 60; ++frame) Frame();
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(firedAt, 30);
    EXPECT_EQ(Timers::Count(), 0);
}

TEST_F(TimerTest, RepeatingKeepsItsRhythmAndUnscaledIgnoresTimeScale) {
    int scaled = 0, unscaled = 0;
    Time::SetTimeScale(0.5f);
    Timers::Every(owner(), 1.0, [&] { ++scaled; });
    Timers::Every(
        owner(), 1.0, [&] { ++unscaled; }, TimeKind::Unscaled);
    Frames(600);  // 10 s of clock time
    EXPECT_EQ(unscaled, 10);
    EXPECT_EQ(scaled, 5);
}

TEST_F(TimerTest, RepeatingFiresOnceForAFrameSpanningSeveralIntervals) {
    int fired = 0;
    Timers::Every(
        owner(), 0.12, [&] { ++fired; }, TimeKind::Unscaled);
    // This frame spans eight intervals of 0.12 s, but the missed ones are not made up.
    Frame(1.0);
    EXPECT_EQ(fired, 1);
    Frames(7);  // 0.1167 s: the next one is 0.12 s after the late one
    EXPECT_EQ(fired, 1);
    Frame();
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, CancelOneCancelAllOfOwnerAndOwnerDestroyed) {
    int a = 0, b = 0, c = 0, other = 0;
    int otherOwner = 0;
    TimerId ta = Timers::Every(owner(), 0.1, [&] { ++a; });
    Timers::Every(owner(), 0.1, [&] { ++b; });
    Timers::Every(&otherOwner, 0.1, [&] { ++other; });
    // Six frames are one 0.1 s interval, so a stops at 1 and b at 2. The other owner's timer sees
    // all 30 frames and fires five times.
    Frames(6);
    Timers::Cancel(ta);
    EXPECT_FALSE(Timers::IsActive(ta));
    Frames(6);
    Timers::CancelAll(owner());
    Frames(6);
    int cBefore = c;
    TimerId tc = Timers::Every(owner(), 0.1, [&] { ++c; });
    NotifyOwnerDestroyed(owner());
    Frames(12);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, cBefore);
    EXPECT_FALSE(Timers::IsActive(tc));
    EXPECT_EQ(other, 5);
}

TEST_F(TimerTest, CallbackMayCancelItselfAndAddTimers) {
    TimerId self = 0;
    int fired = 0, added = 0;
    self = Timers::Every(owner(), 0.1, [&] {
        ++fired;
        // Cancelling from within its own callback must leave the rest of the callback, captures
        // included, usable.
        Timers::Cancel(self);
        Timers::After(owner(), 0.0, [&] { ++added; });
    });
    Frames(30);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(added, 1);
}
