#pragma once
// The win animations that work on the 52 foundation cards themselves: cards chasing a moving
// pole (type 1), four cards at a time to fixed points and on to the reset button (type 2), and a
// clip played on each card where it lies (type 3).
#include "effects/win_anim_base.h"
#include "effects/win_anim_params.h"

namespace sol {

class FlyCardAnim01 : public WinAnimBase {
public:
    Effect01Params params;
    bool loaded = false;
    engine::Node* pole = nullptr;

protected:
    engine::Routine PlayRoutine(engine::Node* hostTransform, int resId, engine::Component* host) override;
    // A stop must not leave the pole behind on the table.
    void OnFadedOut() override;
};

class WinAnimTweenSequence : public WinAnimBase {
public:
    Effect02Params params;
    bool loaded = false;
    // The preview's variant leaves the cards small at the end point.
    bool scaleBack = true;

protected:
    engine::Routine PlayRoutine(engine::Node* hostTransform, int resId, engine::Component* host) override;
};

class FlyCardAnim03 : public WinAnimBase {
public:
    Effect03Params params;
    bool loaded = false;

protected:
    engine::Routine PlayRoutine(engine::Node* hostTransform, int resId, engine::Component* host) override;
};

}  // namespace sol
