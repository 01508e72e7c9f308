#pragma once

#include <gtest/gtest.h>

#include "engine/time/scheduler.h"
#include "engine/time/time.h"

// Drives frames the way the headless loop does: advance a fake clock by 1/60 s, begin the frame,
// tick the schedulers.
class FrameTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    engine::ResetSchedulersForTests();
    clock_ = &engine::Time::UseFakeClock();
    engine::Time::Reset();
  }
  void TearDown() override {
    engine::ResetSchedulersForTests();
    engine::Time::Reset();
  }

  void Frame(double dt = kFrame) {
    clock_->Advance(dt);
    engine::Time::BeginFrame();
    engine::TickSchedulers();
  }
  void Frames(int n, double dt = kFrame) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }

  engine::FakeClock* clock_ = nullptr;
};
