/*
 * Checks frame counting, time scaling, the cap on long frames and fixed steps, driven by a clock
 * that the fixture moves by hand.
 */
#include "frame_fixture.h"

using namespace engine;

using TimeTest = FrameTest;

TEST_F(TimeTest, FramesCountScaleAndCapTheirDeltas) {
    EXPECT_EQ(Time::frameCount(), 0);
    Frame();
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 60.f);
    Time::SetTimeScale(0.5f);
    Frame();
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 60.f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 60.f);
    Time::SetTimeScale(1.f);
    Frame(5.0);  // a stall: game time moves by the cap only
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::maximumDeltaTime());
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.f);
    EXPECT_NEAR(Time::unscaledTime(), 5.0 + 2.0 / 60.0, 1e-9);
    // One full frame, one at half scale, then the capped stall: 1/60 + 0.5/60 + the maximum delta.
    EXPECT_NEAR(Time::time(), 1.5 / 60.0 + Time::maximumDeltaTime(), 1e-6);
    clock_->Set(1.0);  // a clock that steps back yields no negative delta
    Frame(0.0);
    EXPECT_EQ(Time::unscaledDeltaTime(), 0.f);
}

TEST_F(TimeTest, FixedStepsCatchUpWithoutDrift) {
    Time::SetFixedDeltaTime(1.f / 60.f);
    int steps = 0;
    for (int i = 0; i < 600; ++i) {
        Frame();
        steps += Time::fixedStepsThisFrame();
    }
    // Step and frame are equally long, so rounding must neither lose nor add a step over 600
    // frames.
    EXPECT_EQ(steps, 600);
    Time::SetFixedDeltaTime(0.02f);
    Frame(0.1);
    EXPECT_EQ(Time::fixedStepsThisFrame(), 5);
}
