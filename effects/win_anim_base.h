#pragma once
// A win animation: created by the win-animation manager for one game, played once, dropped. Its
// routines and tweens run on the manager (the host), so the manager can stop them all at once.
#include <functional>

#include "engine/routines/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "table/table_services.h"

namespace sol {

class IWinAnim {
  public:
    virtual ~IWinAnim() = default;
    virtual engine::RoutineHandle Play(const WinPiles& piles, int animId, std::function<void()> onEnd,
                                       int resId, engine::Component* host) = 0;
    virtual engine::RoutineHandle Finish(engine::Component* host) = 0;
};

class WinAnimBase : public IWinAnim {
  public:
    static constexpr float FadeSeconds = 0.4f;

    engine::RoutineHandle Play(const WinPiles& piles, int animId, std::function<void()> onEnd, int resId,
                               engine::Component* host) override;
    engine::RoutineHandle Finish(engine::Component* host) override;

    // Runs the end action when one is set.
    void InvokeEnd();

    WinPiles piles;
    std::function<void()> onEnd;
    int animId = 0;

  protected:
    virtual engine::Routine PlayRoutine(engine::Node* hostTransform, int resId, engine::Component* host) = 0;
    virtual engine::Routine FadeOut(engine::Node* hostTransform, engine::Component* host);
    virtual void OnFadedOut() {}
};

// Four cards at a time, from the top of the piles down, leap from their foundation to four
// fixed points above the columns and land back, then the end action runs.
class WinAnimTweenSequence : public WinAnimBase {
  public:
    static constexpr float LeapSeconds = 0.35f;
    static constexpr float RowInterval = 0.12f;

  protected:
    engine::Routine PlayRoutine(engine::Node* hostTransform, int resId, engine::Component* host) override;
};

}  // namespace sol
