#pragma once

namespace engine {

// Runs this frame's routines, then timers, then tweens. The frame loop calls it once a frame,
// after the scene's Update.
void TickSchedulers();

// Drops every routine, timer and tween (tests and shutdown).
void ResetSchedulersForTests();

}  // namespace engine
