/*
 * Forwards to three static subsystems in a fixed order, so a tween created while routines or
 * timers run is already ticked in the same frame.
 */
#include "engine/time/scheduler.h"

#include "engine/routines/routine.h"
#include "engine/routines/timers.h"
#include "engine/tween/tween.h"

namespace engine {

void TickSchedulers() {
  Routines::Tick();
  Timers::Tick();
  Tweens::Tick();
}

void ResetSchedulersForTests() {
  Routines::ResetForTests();
  Timers::ResetForTests();
  Tweens::ResetForTests();
}

}  // namespace engine
