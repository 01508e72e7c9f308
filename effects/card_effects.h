#pragma once
// The small effects on the table's cards: the flash of a card landing on a foundation, the shake
// of a card that cannot move, and a per-card animation over the foundations.
#include <functional>
#include <memory>
#include <vector>

#include "core/cards/card_model.h"
#include "engine/anim/animator.h"
#include "engine/assets/asset.h"
#include "engine/routines/timers.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class Node;
}

namespace sol {

class TableCardView;

// Which landing effect the configuration chooses ("card_land_effect"), read on first use.
class CardLandEffectConfig {
public:
    static int GetCardLandEffect();
    // The landing effect's resource id for a card of this suit (1 spade .. 4 diamond).
    static int EffectResId(int landEffect, int suit);
    static void ResetForTests();
};

class CardResultEffect : public engine::Component {
public:
    static constexpr double RemoveAfterSeconds = 1.0;
    static constexpr const char* ParticleChild = "MoveToResultAnimation";

    void PlayMoveResultAnimation(const CardModel& card);
    void RemoveResultAnimation();
    engine::Node* Effect() const { return effect_.get(); }
    int EffectResId(const CardModel& card);

    void OnDestroy() override;

private:
    void StartRemovalTimer();

    engine::Ref<engine::Node> effect_;
    int resId_ = -1;
    bool loading_ = false;
    engine::TimerId removal_ = 0;
};

class CardFontAnimation : public engine::Component {
public:
    static constexpr const char* Trigger = "ShakeTrigger";
    // A clip that never reports its end must not leave the card untouchable.
    static constexpr double ShakeTimeoutSeconds = 1.0;

    void Awake() override;
    void OnDestroy() override;
    void Shake();
    void ShakeEnd();
    bool IsShaking = false;
    engine::Animator* animator = nullptr;

private:
    engine::TimerId timeout_ = 0;
};

// Plays a per-card clip over the four foundations, one card every 0.2 s from the top row down,
// the piles of each row in a fresh random order; `done` runs after the very last card.
class CardViewWinAnimationController : public engine::Component {
public:
    static constexpr double CardInterval = 0.2;
    void StartCardsWinAnimation(const std::vector<std::vector<TableCardView*>>& piles,
                                std::function<void()> done);
    void StopCardsWinAnimation();
    void OnDestroy() override { StopCardsWinAnimation(); }
    // Clip state names of the card animator: pile p plays animations[p] or, by chance,
    // animations[p + 4].
    std::vector<std::string> animations;
    std::shared_ptr<const engine::AnimatorController> controller;

private:
    engine::TimerId timer_ = 0;
};

}  // namespace sol
