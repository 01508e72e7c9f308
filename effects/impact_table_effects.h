#pragma once
// The effects side of the table: its events become impacts, its cards get the landing effect and
// the shake clip, and the board shows its background effect. Install registers it with the
// table and the views; AttachToTable adds the board's effect layer to a built table.
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "table/table_effects.h"

namespace sol {

class ImpactTableEffects : public ITableEffects {
public:
    // The card shake clip (an animator with the trigger "ShakeTrigger" and the event "ShakeEnd").
    static constexpr int ShakeAnimatorResId = 84500;

    static void Install();
    // The board's effect layer, and the effect of the board in force (or the one given).
    static void AttachToTable(engine::Node* gameArea);
    static void AttachToTable(engine::Node* gameArea, int boardImpactId);
    // The impact of the board the theme manager has in force for the mode, -1 when none.
    static int CurrentBoardImpactId();
    // The theme preview closed: its effect goes, and the table shows the effect of the board now
    // in force, which the preview may have stopped (when a table was built).
    static void EndThemePreview();

    void OnEvent(TableEvent event) override;
    void OnAllCardCollected(int kind, engine::Node* table, std::function<void()> done) override;
    void AttachCard(TableCardView& card) override;
    void PlayMoveResultAnimation(TableCardView& card) override;
    void RemoveMoveResultAnimation(TableCardView& card) override;
    bool Shake(TableCardView& card) override;
    bool IsShaking(const TableCardView& card) const override;
    void StopBackgroundEffects() override;
    void OnBackgroundChanged(int impactId, engine::Node* table) override;

    void SetShakeController(std::shared_ptr<const engine::AnimatorController> controller);

private:
    void AttachShake(TableCardView& card);

    std::shared_ptr<const engine::AnimatorController> shake_;
    std::vector<engine::Ref<engine::Component>> waitingForShake_;
};

}  // namespace sol
