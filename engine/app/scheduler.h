#pragma once

namespace engine {

// Delivers finished web requests, then runs this frame's routines, timers and tweens. The frame
// loop calls it once a frame, after the scene's Update.
void TickSchedulers();

// Drops every routine, timer and tween (tests and shutdown).
void ResetSchedulersForTests();

}  // namespace engine
