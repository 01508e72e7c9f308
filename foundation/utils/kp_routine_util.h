#pragma once
// A host for frame-stepped routines and delayed actions that belong to no screen: on first use it
// makes the object "KPRoutineUtil" (kept across screen changes) with a KPRoutineUtilHost, and
// everything runs on that component. Delayed actions cannot be compared, so each is keyed by a
// token of its caller: an action already pending under a token is not scheduled twice.
#include <functional>

#include "engine/routines/routine.h"
#include "engine/scene/component.h"

namespace sol {

class KPRoutineUtilHost : public engine::Component {};

class KPRoutineUtil {
public:
    using DispatchToken = int;

    // Runs the routine on the host; 0 for no routine, or when the host cannot be made (logged).
    static engine::RoutineHandle StartRoutine(engine::Routine routine);
    static void StopRoutine(engine::RoutineHandle handle);

    static DispatchToken NewDispatchToken();
    // Runs `action` once after `seconds` of game time, unless `token` is already pending.
    static void DispatchAfter(float seconds, DispatchToken token, std::function<void()> action);
    static void CancelDispatch(DispatchToken token);
    static bool IsDispatchPending(DispatchToken token);

    static void ResetForTests();
};

}  // namespace sol
