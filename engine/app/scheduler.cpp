#include "engine/app/scheduler.h"

#include "engine/net/http.h"
#include "engine/net/udp.h"
#include "engine/routines/routine.h"
#include "engine/routines/timers.h"
#include "engine/tween/tween.h"

namespace engine {

void TickSchedulers() {
    // Answers first, so a routine waiting on one sees it in the frame it arrived.
    net::Http::Update();
    net::Udp::Update();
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
