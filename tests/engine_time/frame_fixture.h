#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/app/scheduler.h"
#include "engine/core/process_state.h"
#include "engine/time/time.h"

// Drives frames the way the headless loop does: advance a fake clock by 1/60 s, begin the frame,
// tick the schedulers.
class FrameTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        engine::ProcessState::ResetAll();
        clock_ = &engine::Time::UseFakeClock();
        engine::Time::Reset();
    }
    void TearDown() override { engine::ProcessState::ResetAll(); }

    // `update` stands for the scene's Update of this frame.
    void Frame(double dt = kFrame, const std::function<void()>& update = nullptr) {
        clock_->Advance(dt);
        engine::Time::BeginFrame();
        if (update) update();
        engine::TickSchedulers();
    }
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    engine::FakeClock* clock_ = nullptr;
};
